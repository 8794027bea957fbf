#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it.
# Until the desktop window lands this plays level 1 headless, driven by the autopilot, and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release
trace="build/release/play-trace.jsonl"
# The demo keeps its settings apart from a player's own.
data="build/release/play-data"
echo "play: the desktop window is not built yet; the headless game plays level 1 with the autopilot"
# A fresh player each time: the demo starts from a new installation.
rm -rf "$data"
build/release/apps/trainsim-headless/trainsim-headless \
  --scenario assets/scenarios/level1.json --trace "$trace" --data-dir "$data" "$@"
echo "play: from the main menu through level 1 to the start of level 2; the trace is in $trace"
