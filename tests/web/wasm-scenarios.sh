#!/usr/bin/env bash
# The shipped scenarios on the WebAssembly runner under Node.js: each must hold there as it does
# on the native runner, with the same output and the same trace, frame for frame.
#   bash tests/web/wasm-scenarios.sh NATIVE_RUNNER WASM_RUNNER.js [SCENARIO.json ...]
# Without scenarios it plays every one in assets/scenarios.
set -euo pipefail
cd "$(dirname "$0")/../.."

native="$1"
wasm="$2"
shift 2
scenarios=("$@")
if [ ${#scenarios[@]} -eq 0 ]; then
  scenarios=(assets/scenarios/*.json)
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# play RUNNER... -- SCENARIO FOLDER: one run in a fresh folder of its own (data and XDG_DATA_HOME).
play() {
  local folder="${*: -1}"
  local scenario="${*: -2:1}"
  local runner=("${@:1:$#-2}")
  mkdir -p "$folder/xdg"
  local code=0
  XDG_DATA_HOME="$folder/xdg" "${runner[@]}" --scenario "$scenario" --trace "$folder/trace.jsonl" \
    --data-dir "$folder/data" >"$folder/stdout" 2>"$folder/stderr" || code=$?
  echo "$code" >"$folder/exit"
}

failed=0
for scenario in "${scenarios[@]}"; do
  name="$(basename "$scenario" .json)"
  play "$native" "$scenario" "$work/$name/native"
  play node "$wasm" "$scenario" "$work/$name/wasm"
  problem=""
  if [ "$(cat "$work/$name/native/exit")" != 0 ]; then
    problem="the native runner does not hold it (exit $(cat "$work/$name/native/exit"))"
  elif [ "$(cat "$work/$name/wasm/exit")" != 0 ]; then
    problem="exit $(cat "$work/$name/wasm/exit"): $(tail -n 3 "$work/$name/wasm/stderr")"
  elif ! diff -q "$work/$name/native/stdout" "$work/$name/wasm/stdout" >/dev/null; then
    problem="its output differs: $(diff "$work/$name/native/stdout" "$work/$name/wasm/stdout" | head -n 6)"
  elif ! diff -q "$work/$name/native/trace.jsonl" "$work/$name/wasm/trace.jsonl" >/dev/null; then
    problem="its trace differs: $(diff "$work/$name/native/trace.jsonl" "$work/$name/wasm/trace.jsonl" | head -n 6)"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL $scenario: $problem"
    failed=1
  else
    echo "ok   $scenario ($(wc -l <"$work/$name/wasm/trace.jsonl") trace lines, same as native)"
  fi
done
exit "$failed"
