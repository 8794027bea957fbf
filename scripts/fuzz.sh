#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset) and runs each on a copy of its seed corpus, all
# at once, for FUZZ_SECONDS each (default 25); fails on any crash, hang, leak or sanitizer
# report. Longer runs: FUZZ_SECONDS=3600 bash scripts/fuzz.sh. The grown corpora and any failing
# input stay in the work folder it names (FUZZ_WORK, default a fresh temporary folder); add a
# failing input to tests/fuzz/corpus/<target>/ once the fault is mended.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-25}"
# Only the targets named below are built: the rest of the suite is not needed here.
if [ -n "${FUZZ_BUILD_DIR:-}" ]; then
  build="$FUZZ_BUILD_DIR"
  cmake --preset fuzz -B "$build" >/dev/null
  build_cmd=(cmake --build "$build")
else
  build="build/fuzz"
  cmake --preset fuzz >/dev/null
  build_cmd=(cmake --build --preset fuzz)
fi
work="${FUZZ_WORK:-$(mktemp -d "${TMPDIR:-/tmp}/trainsim-fuzz.XXXXXX")}"
targets=(asset_file scenario_file prefs_file journal_file)

"${build_cmd[@]}" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

# Seeds: the shipped data for each reader, and the inputs that once broke it.
seed() {
  local target="$1" dir="$work/$1/corpus"
  mkdir -p "$dir" "$work/$target/found"
  case "$target" in
    asset_file)
      for folder in templates scenes resources levels trains textures materials audio; do
        for file in assets/"$folder"/*.json; do
          cp "$file" "$dir/$folder-$(basename "$file" | tr ' ' '_')"
        done
      done ;;
    scenario_file) cp assets/scenarios/*.json tests/apps/scenarios/*.json "$dir/" ;;
  esac
  if [ -d "tests/fuzz/corpus/${target%_file}" ]; then
    cp tests/fuzz/corpus/"${target%_file}"/* "$dir/"
  fi
}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
echo "fuzz: ${seconds}s per target, work in $work"
pids=()
for target in "${targets[@]}"; do
  seed "$target"
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 \
    -dict=tests/fuzz/json.dict -artifact_prefix="$work/$target/found/" -print_final_stats=1 \
    "$work/$target/corpus" >"$work/$target/log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  if wait "${pids[$i]}"; then
    echo "fuzz: $target: $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$work/$target/log" \
      | sed 's/.*: //') runs, nothing found"
  else
    failed=1
    echo "fuzz: $target FAILED; the input is in $work/$target/found/" >&2
    grep -v '^#' "$work/$target/log" | tail -n 40 >&2
  fi
done
exit "$failed"
