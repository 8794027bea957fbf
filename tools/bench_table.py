#!/usr/bin/env python3
"""Turns Google Benchmark JSON reports into the table of bench/RESULTS.md: median, min and max
of each benchmark's repetitions (or its single run), with the machine it ran on."""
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
                                                    "median_ms", "cpu_ms", "peak_MB")}
        counters[name] = extra
    for name, times in runs.items():
        yield name, statistics.median(times), min(times), max(times), units[name], counters[name]


def main(paths):
    context = None
    lines = []
    for path in paths:
        with open(path, encoding="utf-8") as f:
            report = json.load(f)
        context = context or report.get("context", {})
        for name, median, low, high, unit, extra in rows(report):
            note = ", ".join(f"{k} {v:.4g}" for k, v in extra.items())
            lines.append(f"| {name} | {median:.4g} {unit} | {low:.4g} | {high:.4g} | {note} |")
    cpu = platform.processor() or platform.machine()
    print("# Benchmark results\n")
    print(f"Machine: {platform.node()}, {context.get('num_cpus', '?')} CPUs at "
          f"{context.get('mhz_per_cpu', '?')} MHz ({cpu}), {platform.system()} {platform.release()}; "
          f"release build, run {context.get('date', '?')}.\n")
    print("| benchmark | median | min | max | counters |")
    print("|---|---|---|---|---|")
    print("\n".join(lines))


if __name__ == "__main__":
    main(sys.argv[1:])
