#!/usr/bin/env python3
"""Run bench_regex once and print its three tables of same-run ratios.

Every row is a case, every column a peer: ratio = peer time / olkch time
(the median of the repetitions), so above 1 means olkch is faster.  The
tables are the whole text (Regex), one search per line (RegexLine) and one
search per short subject (RegexShort16, RegexShort32, RegexShort100, one
row per case and length), each with the geometric mean per peer.
"""
import argparse
import collections
import json
import math
import subprocess
import sys

PEERS = ["pcre2", "pcre2jit", "re2", "hyperscan", "boost", "stdregex"]
TABLES = [("whole text", ["Regex"]), ("per line", ["RegexLine"]),
          ("short subjects", ["RegexShort16", "RegexShort32", "RegexShort100"])]


def run(program, repetitions, extra):
    cmd = [program, "--benchmark_format=json", "--benchmark_min_time=0.1",
           f"--benchmark_repetitions={repetitions}", "--benchmark_report_aggregates_only=true",
           "--benchmark_enable_random_interleaving=true"] + extra
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    return json.loads(out)["benchmarks"]


def geomean(values):
    return math.exp(sum(math.log(v) for v in values) / len(values)) if values else float("nan")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program", help="the bench_regex executable")
    parser.add_argument("--repetitions", type=int, default=5, help="2 or more")
    parser.add_argument("--filter", default="", help="--benchmark_filter")
    args = parser.parse_args()
    extra = ["--benchmark_filter=" + args.filter] if args.filter else []

    times = collections.defaultdict(dict)  # (family, case) -> impl -> median time
    for b in run(args.program, args.repetitions, extra):
        if b.get("aggregate_name") != "median" or "error_occurred" in b:
            continue
        family, impl, case = b["run_name"].split("/", 2)
        times[(family, case)][impl] = b["real_time"]

    for title, families in TABLES:
        rows = sorted(((f, c) for (f, c) in times if f in families and "olkch" in times[(f, c)]),
                      key=lambda r: (r[1], len(r[0]), r[0]))
        peers = [p for p in PEERS if any(p in times[r] for r in rows)]
        if not rows:
            continue
        print(f"\n{title}: olkch / peer throughput\n")
        print("| case | " + " | ".join(peers) + " |")
        print("|---|" + "---|" * len(peers))
        ratios = collections.defaultdict(list)
        for family, case in rows:
            impls = times[(family, case)]
            label = case if len(families) == 1 else f"{case} ({family[len('RegexShort'):]} B)"
            cells = []
            for p in peers:
                if p in impls:
                    r = impls[p] / impls["olkch"]
                    ratios[p].append(r)
                    cells.append(f"{r:.2f}")
                else:
                    cells.append("-")
            print(f"| {label} | " + " | ".join(cells) + " |")
        print("| **geometric mean** | " + " | ".join(f"**{geomean(ratios[p]):.2f}**" for p in peers) + " |")


if __name__ == "__main__":
    sys.exit(main())
