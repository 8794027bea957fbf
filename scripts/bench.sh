#!/usr/bin/env bash
# Builds the release preset, runs the benchmarks in bench/ and writes their table to
# bench/RESULTS.md (median, min, max, with the machine they ran on).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release
out="build/release/bench-results"
mkdir -p "$out"
reports=()
for bench in build/release/bench/*_bench; do
  name="$(basename "$bench")"
  echo "== $name"
  run=("$bench")
  # The desktop frames need a display: a virtual one when there is none.
  if [ "$name" = desktop_bench ] && [ -z "${DISPLAY:-}" ]; then
    run=(env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" "$bench")
  fi
  "${run[@]}" --benchmark_out="$out/$name.json" --benchmark_out_format=json "$@"
  reports+=("$out/$name.json")
  # The desktop budget is for a two-core machine: the same frames again on two cores.
  if [ "$name" = desktop_bench ] && command -v taskset >/dev/null && [ "$(nproc)" -gt 2 ]; then
    echo "== $name on 2 cores"
    taskset -c 0,1 "${run[@]}" --benchmark_out="$out/$name-2cores.json" \
      --benchmark_out_format=json "$@"
    reports+=("$out/$name-2cores.json@on 2 cores")
  fi
done
python3 tools/bench_table.py "${reports[@]}" > bench/RESULTS.md
echo "bench: the table is in bench/RESULTS.md"
