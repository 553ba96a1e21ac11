#!/usr/bin/env python3
"""Run benchmark programs and print one table of same-run throughput ratios.

Benchmarks are named FAMILY/IMPL/[CASE/]SIZE (for example FindC/olkch/4096
and FindC/memchr/4096, or Find/olkch/m4/4096).  Every program runs --rounds
times, the programs taking turns, and each benchmark's median time over the
rounds is kept.  For every family, case and size the olkch time is compared
with each other implementation's: ratio = peer time / olkch time, so above 1
means olkch is faster.  The table has one row per family, case and peer and
one column per reported size.
"""
import argparse
import collections
import json
import statistics
import subprocess
import sys

SIZES = [16, 64, 256, 4096, 65536, 1 << 20, 16 << 20]


def size_label(n):
    if n >= 1 << 20:
        return f"{n >> 20} MiB"
    if n >= 1024:
        return f"{n >> 10} KiB"
    return f"{n} B"


def run(program, extra):
    cmd = [program, "--benchmark_format=json"] + extra
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    return json.loads(out)["benchmarks"]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("programs", nargs="+", help="benchmark executables")
    parser.add_argument("--filter", default="", help="--benchmark_filter for every program")
    parser.add_argument("--rounds", type=int, default=3, help="runs of every program, interleaved")
    parser.add_argument("--min-time", default="0.05", help="--benchmark_min_time of each run")
    args = parser.parse_args()
    extra = ["--benchmark_min_time=" + args.min_time]
    if args.filter:
        extra.append("--benchmark_filter=" + args.filter)

    samples = collections.OrderedDict()
    for _ in range(args.rounds):
        for program in args.programs:
            for b in run(program, extra):
                if b.get("run_type") == "aggregate":
                    continue
                parts = b["name"].split("/")
                if len(parts) < 3 or not parts[-1].isdigit():
                    continue
                family, impl, case, size = parts[0], parts[1], "/".join(parts[2:-1]), int(parts[-1])
                samples.setdefault((family, case), {}).setdefault(impl, {}).setdefault(size, []).append(
                    b["real_time"])

    print("| operation | peer | " + " | ".join(size_label(n) for n in SIZES) + " |")
    print("|---|---|" + "---|" * len(SIZES))
    for (family, case), impls in samples.items():
        if "olkch" not in impls:
            continue
        own = {n: statistics.median(t) for n, t in impls["olkch"].items()}
        for peer, times in impls.items():
            if peer == "olkch":
                continue
            cells = []
            for n in SIZES:
                if n in own and n in times:
                    cells.append(f"{statistics.median(times[n]) / own[n]:.2f}")
                else:
                    cells.append("")
            name = family + (f" {case}" if case else "")
            print(f"| {name} | {peer} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    sys.exit(main())
