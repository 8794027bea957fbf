#!/usr/bin/env bash
# The busy scene (1,000 objects, each updating and with a routine) in Godot 3's headless server
# and in trainsim, run by turns in one go, and the ratio of their frames written into
# bench/RESULTS.md. Installs Debian's godot3-server when it is missing. PEER_RUNS sets the turns
# (5 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${PEER_RUNS:-5}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
if ! command -v godot3-server >/dev/null; then
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y godot3-server
fi
if [ ! -x build/release/bench/runtime_bench ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "${BENCH_JOBS:-$(nproc)}" --target runtime_bench
fi
out="build/release/bench-results"
mkdir -p "$out"
peer=()
ours=()
for turn in $(seq "$runs"); do
  echo "== turn $turn: Godot 3"
  us="$(godot3-server --path bench/peer -s frames.gd --fixed-fps 60 2>/dev/null |
    sed -n 's/^frame_us //p' | tail -1)"
  [ -n "$us" ] || { echo "bench-peer: Godot printed no frame time" >&2; exit 1; }
  peer+=("$us")
  echo "== turn $turn: trainsim"
  build/release/bench/runtime_bench --benchmark_filter='^BM_FrameOf1000Objects/' \
    --benchmark_out="$out/peer-ours.json" --benchmark_out_format=json >/dev/null
  ours+=("$(python3 -c '
import json, statistics, sys
runs = [b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("run_type") == "iteration"]
print(statistics.median(runs))' "$out/peer-ours.json")")
  echo "   Godot ${peer[-1]} us, trainsim ${ours[-1]} us"
done
python3 bench/results.py peer "${peer[*]}" "${ours[*]}" bench/RESULTS.md > "$out/RESULTS.md"
mv "$out/RESULTS.md" bench/RESULTS.md
echo "bench-peer: the ratio is in bench/RESULTS.md"
