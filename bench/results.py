#!/usr/bin/env python3
"""Writes bench/RESULTS.md from the benchmarks' JSON reports: each figure with its goal beside
it, as the median, min and max over the runs of `scripts/bench.sh`.

  results.py table OUTDIR RESULTS   reports named KEY.RUN.json in OUTDIR; keeps the peer section
  results.py peer "GODOT_US..." "OURS_US..." RESULTS   puts the Godot 3 comparison in
"""
import glob
import json
import os
import platform
import re
import statistics
import sys
from collections import defaultdict

PEER_BEGIN = "<!-- peer -->"
PEER_END = "<!-- /peer -->"

# The desktop's start-up to its first drawn frame before the world was dressed (trains from
# parts, line-side, relief), measured by the same benchmark on that build: its budget is 1.5x.
STARTUP_BEFORE_MS = 200

# (report key, benchmark name, counter or "time", what it is, unit, goal text, goal check)
FIGURES = [
    ("gameplay", "BM_FrameOfARunningLevel", "time", "a frame of a running level", "us",
     "<= 50 us", lambda v: v <= 50),
    ("gameplay", "BM_TenLevelsByTheAutopilot", "times_real_time",
     "the ten levels by the autopilot, times real time", "x", ">= 1000x", lambda v: v >= 1000),
    ("platform", "BM_StartupWithShippedAssets", "time", "start-up with the shipped assets", "ms",
     "<= 300 ms", lambda v: v <= 300),
    ("platform", "BM_HeadlessEmptyScene", "peak_rss_MB", "headless peak memory", "MB",
     "<= 64 MB", lambda v: v <= 64),
    ("runtime", "BM_FrameOf1000Objects", "time", "1,000 objects with routines, a frame", "us",
     "", None),
    ("runtime", "BM_FrameOfObjects/1000", "time", "1 k objects with routines, a frame", "us",
     "", None),
    ("runtime", "BM_FrameOfObjects/10000", "time", "10 k objects with routines, a frame", "us",
     "", None),
    ("runtime", "BM_FrameOfObjects/100000", "time", "100 k objects with routines, a frame", "us",
     "<= 2000 us", lambda v: v <= 2000),
    ("runtime", "BM_FrameOfObjects/100000", "per_object_vs_1k",
     "per-object cost at 100 k over 1 k", "x", "<= 1.5x", lambda v: v <= 1.5),
    ("session", "BM_Session", "p50_ms", "headless session: median frame", "ms", "", None),
    ("session", "BM_Session", "p95_ms", "headless session: 95th percentile", "ms", "", None),
    ("session", "BM_Session", "p99_ms", "headless session: 99th percentile", "ms", "", None),
    ("session", "BM_Session", "max_ms", "headless session: worst frame after the first", "ms",
     "<= 1 ms", lambda v: v <= 1),
    ("session", "BM_Session", "max_cpu_ms",
     "headless session: worst frame after the first, in processor time", "ms", "", None),
    ("session", "BM_Session", "cpu_ms", "headless session: processor time a frame", "ms", "",
     None),
    ("desktop-session-2cores", "BM_Session", "p50_ms", "desktop session: median frame", "ms",
     "", None),
    ("desktop-session-2cores", "BM_Session", "p95_ms", "desktop session: 95th percentile", "ms",
     "", None),
    ("desktop-session-2cores", "BM_Session", "p99_ms", "desktop session: 99th percentile", "ms",
     "<= 16.7 ms", lambda v: v <= 16.7),
    ("desktop-session-2cores", "BM_Session", "max_ms", "desktop session: worst frame", "ms",
     "<= 33 ms", lambda v: v <= 33),
    ("desktop-session-2cores", "BM_Session", "over_33ms",
     "desktop session: frames over 33 ms", "frames", "", None),
    ("desktop-session-2cores", "BM_Session", "cpu_ms",
     "desktop session: processor time a frame, all threads", "ms", "", None),
    ("idle-2cores", "BM_IdleMainMenu/0", "cpu_percent",
     "20 s of an untouched main menu drawn every frame, share of one core", "%", "", None),
    ("idle-2cores", "BM_IdleMainMenu/1", "cpu_percent",
     "20 s of an untouched main menu, resting, share of one core", "%", "<= 10 %",
     lambda v: v <= 10),
    ("desktop-2cores", "BM_DesktopFrame/0/iterations:240", "median_ms",
     "desktop frame, preset 0, median", "ms", "<= 10 ms", lambda v: v <= 10),
    ("desktop-2cores", "BM_DesktopFrame/3/iterations:240", "median_ms",
     "desktop frame, preset 3, median", "ms", "<= 16.7 ms", lambda v: v <= 16.7),
    ("desktop-2cores", "BM_DesktopFrame/3/iterations:240", "p95_ms",
     "desktop frame, preset 3, 95th percentile", "ms", "<= 20 ms", lambda v: v <= 20),
    ("desktop-2cores", "BM_DesktopFrame/5/iterations:240", "median_ms",
     "desktop frame, preset 5, median", "ms", "<= 33 ms", lambda v: v <= 33),
    ("desktop-2cores", "BM_DesktopFrame/5/iterations:240", "peak_MB", "desktop peak memory",
     "MB", "<= 300 MB", lambda v: v <= 300),
    ("desktop-2cores", "BM_DesktopFrameDetailed/2/0/iterations:240", "median_ms",
     "desktop frame, most detailed level (2), preset 0, median", "ms", "<= 10 ms",
     lambda v: v <= 10),
    ("desktop-2cores", "BM_DesktopFrameDetailed/2/3/iterations:240", "median_ms",
     "desktop frame, most detailed level (2), preset 3, median", "ms", "<= 16.7 ms",
     lambda v: v <= 16.7),
    ("desktop-2cores", "BM_DesktopFrameDetailed/2/3/iterations:240", "p95_ms",
     "desktop frame, most detailed level (2), preset 3, 95th percentile", "ms", "<= 20 ms",
     lambda v: v <= 20),
    ("desktop-2cores", "BM_DesktopFrameDetailed/2/5/iterations:240", "median_ms",
     "desktop frame, most detailed level (2), preset 5, median", "ms", "<= 33 ms",
     lambda v: v <= 33),
    ("desktop-2cores", "BM_DesktopFrameDetailed/2/5/iterations:240", "peak_MB",
     "desktop peak memory, both levels", "MB", "<= 300 MB", lambda v: v <= 300),
    ("startup-2cores", "BM_DesktopStartup", "median_ms",
     "desktop start-up to the first drawn frame", "ms",
     f"<= {STARTUP_BEFORE_MS * 1.5:.0f} ms (1.5x the {STARTUP_BEFORE_MS} ms before the dressed "
     "world)", lambda v: v <= STARTUP_BEFORE_MS * 1.5),
    ("web-2cores", "WebDownload", "gzip_MB", "browser: .wasm and data, gzipped", "MB", "<= 8 MB",
     lambda v: v <= 8),
    ("web-2cores", "WebBootToMainMenu", "time",
     "browser: boot to the main menu, headless Chromium, the splash movie included", "ms", "",
     None),
    ("web-2cores", "WebBootWithoutMovie", "time",
     "browser: boot to the main menu, the splash movie's own playing time left out", "ms",
     "<= 3000 ms", lambda v: v <= 3000),
    ("web-2cores", "WebLevelOneFrame", "median_ms",
     "browser: level 1 at preset 1, median frame (SwiftShader)", "ms", "<= 33 ms",
     lambda v: v <= 33),
    ("wasm", "WasmTenLevels", "times_real_time",
     "WebAssembly runner: the ten levels by the autopilot, times real time (Node.js)", "x",
     ">= 300x", lambda v: v >= 300),
    ("desktop", "BM_DesktopFrame/3/iterations:240", "median_ms",
     "desktop frame, preset 3, median, all cores", "ms", "", None),
    ("desktop", "BM_DesktopFrame/5/iterations:240", "median_ms",
     "desktop frame, preset 5, median, all cores", "ms", "", None),
]

SCALE = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}  # to microseconds


def run_values(report):
    """Each benchmark's figures in one run: the median of its repetitions."""
    samples = defaultdict(lambda: defaultdict(list))
    for b in report.get("benchmarks", []):
        if b.get("run_type") == "aggregate" or b.get("error_occurred"):
            continue
        name = b.get("run_name", b["name"])
        samples[name]["time_us"].append(b["real_time"] * SCALE[b.get("time_unit", "ns")])
        for key, value in b.items():
            if isinstance(value, (int, float)) and key not in ("real_time", "cpu_time"):
                samples[name][key].append(value)
    return {name: {k: statistics.median(v) for k, v in figures.items()}
            for name, figures in samples.items()}


def load(outdir):
    runs = defaultdict(list)  # key -> [run values]
    context = {}
    for path in sorted(glob.glob(os.path.join(outdir, "*.json"))):
        match = re.fullmatch(r"(.+)\.(\d+)\.json", os.path.basename(path))
        if not match:
            continue
        try:
            with open(path, encoding="utf-8") as f:
                report = json.load(f)
        except (OSError, ValueError) as error:
            print(f"results: {path} left out: {error}", file=sys.stderr)
            continue
        if report.get("context", {}).get("date", "") >= context.get("date", ""):
            context = report.get("context", {})
        runs[match.group(1)].append(run_values(report))
    return runs, context


def lookup(run, name):
    """The benchmark called `name`, or `name` with its arguments after a slash."""
    for full, values in run.items():
        if full == name or full.startswith(name + "/"):
            return values
    return None


def figure(run, name, counter, unit):
    values = lookup(run, name)
    if values is None:
        return None
    if counter == "time":
        return values["time_us"] / SCALE[unit]
    if counter == "per_object_vs_1k":
        small = lookup(run, name.rsplit("/", 1)[0] + "/1000")
        if small is None:
            return None
        return (values["time_us"] / 100000) / (small["time_us"] / 1000)
    return values.get(counter)


def table(outdir, previous):
    runs, context = load(outdir)
    lines = []
    for key, name, counter, what, unit, goal, check in FIGURES:
        values = [v for v in (figure(run, name, counter, unit) for run in runs.get(key, []))
                  if v is not None]
        if not values:
            continue
        median = statistics.median(values)
        met = "" if check is None else ("yes" if check(median) else "**no**")
        lines.append(f"| {what} | {median:.4g} {unit} | {min(values):.4g} | {max(values):.4g} "
                     f"| {len(values)} | {goal} | {met} |")
    count = max((len(v) for v in runs.values()), default=0)
    cpu = platform.processor() or platform.machine()
    out = ["# Benchmark results", "",
           f"Machine: {platform.node()}, {context.get('num_cpus', '?')} CPUs at "
           f"{context.get('mhz_per_cpu', '?')} MHz ({cpu}), {platform.system()} "
           f"{platform.release()}; release build, {count} runs, the last on "
           f"{context.get('date', '?')}.", "",
           "Each figure is the median over the runs of `bash scripts/bench.sh` (each run's own "
           "figure being the median of its repetitions), with the smallest and largest run. The "
           "desktop rows run at 1280x720 under Xvfb (Mesa's software renderer), pinned to two "
           "cores with `taskset -c 0,1` unless they say all cores; their processor time counts "
           "every thread, the renderer's included. The sessions go from the boot through the "
           "main menu, level 1 driven by the autopilot to its end, Next, and level 2's "
           "objective, every frame timed (loading frames included; the first frame, which "
           "loads the boot scene, apart). The browser rows play the game's page in Debian's "
           "headless Chromium (SwiftShader), pinned to two cores likewise; the WebAssembly "
           "runner plays under Node.js.", "",
           "| figure | median | min | max | runs | goal | met |",
           "|---|---|---|---|---|---|---|", *lines, ""]
    section = peer_section_of(previous)
    if section:
        out += [section, ""]
    return "\n".join(out)


def peer_section_of(path):
    if not os.path.exists(path):
        return ""
    text = open(path, encoding="utf-8").read()
    begin, end = text.find(PEER_BEGIN), text.find(PEER_END)
    return text[begin:end + len(PEER_END)] if 0 <= begin < end else ""


def peer(godot, ours, results):
    godot = [float(v) for v in godot.split()]
    ours = [float(v) for v in ours.split()]
    ratios = sorted(g / o for g, o in zip(godot, ours))

    def spread(values):
        return f"{statistics.median(values):.4g} (min {min(values):.4g}, max {max(values):.4g})"

    section = "\n".join([
        PEER_BEGIN,
        "## Against Godot 3",
        "",
        "`bash scripts/bench-peer.sh`: the same busy scene (1,000 objects, each turning every "
        "frame with a routine that waits 0.01 s) at a fixed 60 frames a second, in Debian's "
        f"`godot3-server` and in trainsim's runtime, by turns, {len(ratios)} turns.",
        "",
        f"- Godot 3, a frame: {spread(godot)} us",
        f"- trainsim, a frame: {spread(ours)} us",
        f"- Godot's frame over trainsim's: {spread(ratios)}x",
        PEER_END])
    text = open(results, encoding="utf-8").read() if os.path.exists(results) else ""
    old = peer_section_of(results)
    text = text.replace(old, section) if old else text.rstrip("\n") + "\n\n" + section + "\n"
    return text


def main(args):
    if args[:1] == ["table"] and len(args) == 3:
        print(table(args[1], args[2]))
    elif args[:1] == ["peer"] and len(args) == 4:
        sys.stdout.write(peer(args[1], args[2], args[3]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
