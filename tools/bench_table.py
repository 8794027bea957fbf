#!/usr/bin/env python3
"""Turns Google Benchmark JSON reports into bench/RESULTS.md: median, min and max of each
benchmark's repetitions (or its single run), with the machine it ran on and the budgets.
An argument REPORT@LABEL appends LABEL to the names of that report's benchmarks."""
import json
import platform
import statistics
import sys
from collections import defaultdict


def rows(report):
    runs = defaultdict(list)
    units = {}
    counters = {}
    for b in report.get("benchmarks", []):
        if b.get("run_type") == "aggregate":
            continue
        name = b.get("run_name", b["name"])
        runs[name].append(b["real_time"])
        units[name] = b.get("time_unit", "ns")
        extra = {k: v for k, v in b.items() if k in ("times_real_time", "objects", "game_s", "peak_rss_MB",
                                                    "median_ms", "p95_ms", "cpu_ms", "peak_MB")}
        counters[name] = extra
    for name, times in runs.items():
        yield name, statistics.median(times), min(times), max(times), units[name], counters[name]


NOTES = """The desktop frames (level 1 with the train under way, 1280x720, Mesa's software renderer
under Xvfb) run once on all cores and once pinned to two with `taskset -c 0,1`; their median
column is the mean of 240 frames, `median_ms` the median frame, p95 the frame that one in twenty
is slower than, and `cpu_ms` the processor time a frame took over all threads."""

BUDGETS = """Budgets: a frame of a running level <= 50 us; the ten levels by the autopilot >= 1000x real
time; start-up with the shipped assets <= 300 ms; headless peak memory <= 64 MB; a desktop
frame at preset 3 <= 16.7 ms (its median on two cores) and desktop peak memory <= 300 MB.
`bash scripts/bench.sh` writes this file anew (release build)."""


def main(args):
    context = None
    lines = []
    for arg in args:
        path, _, label = arg.partition("@")
        with open(path, encoding="utf-8") as f:
            report = json.load(f)
        context = context or report.get("context", {})
        for name, median, low, high, unit, extra in rows(report):
            note = ", ".join(f"{k} {v:.4g}" for k, v in extra.items())
            name = f"{name} {label}" if label else name
            p95 = f"{extra['p95_ms']:.4g} ms" if "p95_ms" in extra else ""
            lines.append(f"| {name} | {median:.4g} {unit} | {p95} | {low:.4g} | {high:.4g} | {note} |")
    cpu = platform.processor() or platform.machine()
    print("# Benchmark results\n")
    print(f"Machine: {platform.node()}, {context.get('num_cpus', '?')} CPUs at "
          f"{context.get('mhz_per_cpu', '?')} MHz ({cpu}), {platform.system()} {platform.release()}; "
          f"release build, run {context.get('date', '?')}.\n")
    print(f"{NOTES}\n")
    print("| benchmark | median | p95 | min | max | counters |")
    print("|---|---|---|---|---|---|")
    print("\n".join(lines))
    print(f"\n{BUDGETS}")


if __name__ == "__main__":
    main(sys.argv[1:])
