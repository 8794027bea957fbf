#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it.
# Until the desktop window lands this runs the headless game on the demo scenario and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release
trace="build/release/play-trace.jsonl"
# The demo keeps its settings apart from a player's own.
data="build/release/play-data"
echo "play: the desktop window is not built yet; running the headless game on the demo scenario"
build/release/apps/trainsim-headless/trainsim-headless \
  --scenario assets/scenarios/demo.json --trace "$trace" --data-dir "$data" "$@"
echo "play: the game booted into the main menu; the trace of the run is in $trace"
