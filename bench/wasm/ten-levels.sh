#!/usr/bin/env bash
# The ten levels by the autopilot on the WebAssembly runner under Node.js, from a fresh install:
# how many times real time it plays (game seconds over wall seconds; the budget is 300x).
#   bash bench/wasm/ten-levels.sh [OUT.json]   (builds build/wasm-headless first; OUT.json gets
#   the figure shaped as a benchmark report for bench/results.py)
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/web.sh headless >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
start="$(date +%s.%N)"
node build/wasm-headless/apps/trainsim-headless/trainsim-headless.js --scenario bench/wasm/ten-levels.json \
  --trace "$work/trace.jsonl" --data-dir "$work/data" >/dev/null
end="$(date +%s.%N)"
python3 - "$work/trace.jsonl" "$start" "$end" "${1:-}" <<'PY'
import datetime, json, sys
last = json.loads(open(sys.argv[1]).read().splitlines()[-1])
wall = float(sys.argv[3]) - float(sys.argv[2])
print(f"ten levels by the autopilot under Node.js: {last['time']:.0f} game s in {wall:.2f} s, "
      f"{last['time'] / wall:.0f}x real time")
if sys.argv[4]:
    with open(sys.argv[4], "w", encoding="utf-8") as out:
        json.dump({"context": {"date": datetime.datetime.now(datetime.timezone.utc).isoformat()},
                   "benchmarks": [{"name": "WasmTenLevels", "run_type": "iteration",
                                   "real_time": wall * 1e3, "cpu_time": wall * 1e3,
                                   "time_unit": "ms", "times_real_time": last["time"] / wall}]},
                  out)
PY
