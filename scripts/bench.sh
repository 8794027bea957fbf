#!/usr/bin/env bash
# Builds the release preset's benchmarks, runs each of them BENCH_RUNS times (5 by default) and
# writes bench/RESULTS.md: every figure with its goal, median, min and max over the runs.
# BENCH_JOBS limits the build's jobs; arguments go to every benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
runs="${BENCH_RUNS:-5}"
cmake --preset release >/dev/null
cmake --build --preset release -j "${BENCH_JOBS:-$(nproc)}" --target runtime_bench \
  platform_bench gameplay_bench session_bench desktop_bench desktop_session_bench idle_bench \
  desktop_startup_bench
# The browser's page and the WebAssembly runner, for their own figures.
bash scripts/web.sh build >/dev/null
bash scripts/web.sh headless >/dev/null
bin="build/release/bench"
out="build/release/bench-results"
rm -rf "$out"
mkdir -p "$out"

# The desktop needs a display: one virtual server for the whole run, started with -noreset so
# that it stays the same between the benchmarks' windows.
display=()
if [ -z "${DISPLAY:-}" ]; then
  display=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")
fi
desktop=(env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "${display[@]}")
# The two-core budgets: pinned to two cores where the machine has more.
two=()
if command -v taskset >/dev/null && [ "$(nproc)" -gt 2 ]; then
  two=(taskset -c 0,1)
fi

bench() {  # KEY RUN COMMAND...
  local key="$1" run="$2"
  shift 2
  echo "== $key, run $run"
  "$@" --benchmark_out="$out/$key.$run.json" --benchmark_out_format=json "${extra[@]}"
}
extra=("$@")
for run in $(seq "$runs"); do
  bench runtime "$run" "$bin/runtime_bench"
  bench platform "$run" "$bin/platform_bench"
  bench gameplay "$run" "$bin/gameplay_bench"
  bench session "$run" "$bin/session_bench"
  bench desktop "$run" "${desktop[@]}" "$bin/desktop_bench"
  bench desktop-2cores "$run" "${two[@]}" "${desktop[@]}" "$bin/desktop_bench"
  bench desktop-session-2cores "$run" "${two[@]}" "${desktop[@]}" "$bin/desktop_session_bench"
  bench idle-2cores "$run" "${two[@]}" "${desktop[@]}" "$bin/idle_bench"
  bench startup-2cores "$run" "${two[@]}" "${desktop[@]}" "$bin/desktop_startup_bench"
  echo "== web, run $run"
  "${two[@]}" node bench/wasm/browser-frames.mjs build/web/site 1 "$out/web-2cores.$run.json"
  bash bench/wasm/ten-levels.sh "$out/wasm.$run.json"
done
python3 bench/results.py table "$out" bench/RESULTS.md > "$out/RESULTS.md"
mv "$out/RESULTS.md" bench/RESULTS.md
echo "bench: the figures are in bench/RESULTS.md"
