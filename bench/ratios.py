#!/usr/bin/env python3
"""Run benchmark programs and print one table of same-run throughput ratios.

Benchmarks are named FAMILY/IMPL/ARG (for example FindC/olkch/4096 and
FindC/memchr/4096).  For every family and argument the olkch row is compared
with each other implementation: ratio = peer time / olkch time, so a ratio
above 1 means olkch is faster.
"""
import argparse
import collections
import json
import math
import subprocess
import sys


def run(program, extra):
    cmd = [program, "--benchmark_format=json", "--benchmark_min_time=0.05"] + extra
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    return json.loads(out)["benchmarks"]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("programs", nargs="+", help="benchmark executables")
    parser.add_argument("--filter", default="", help="--benchmark_filter for every program")
    args = parser.parse_args()
    extra = ["--benchmark_filter=" + args.filter] if args.filter else []

    times = collections.OrderedDict()
    for program in args.programs:
        for b in run(program, extra):
            if b.get("run_type") == "aggregate":
                continue
            parts = b["name"].split("/")
            if len(parts) < 2:
                continue
            family, impl, arg = parts[0], parts[1], "/".join(parts[2:])
            times.setdefault((family, arg), {})[impl] = b["real_time"]

    print("| operation | size/case | peer | olkch / peer throughput |")
    print("|---|---|---|---|")
    by_peer = collections.defaultdict(list)
    for (family, arg), impls in times.items():
        if "olkch" not in impls:
            continue
        for peer, t in impls.items():
            if peer == "olkch":
                continue
            ratio = t / impls["olkch"]
            by_peer[(family, peer)].append(ratio)
            print(f"| {family} | {arg} | {peer} | {ratio:.2f} |")
    print()
    print("| operation | peer | geometric mean |")
    print("|---|---|---|")
    for (family, peer), ratios in by_peer.items():
        g = math.exp(sum(math.log(r) for r in ratios) / len(ratios))
        print(f"| {family} | {peer} | {g:.2f} |")


if __name__ == "__main__":
    sys.exit(main())
