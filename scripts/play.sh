#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it in a window.
# Without a display it plays level 1 headless instead, driven by the autopilot, and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec build/release/apps/trainsim/trainsim "$@"
fi
trace="build/release/play-trace.jsonl"
# The demo keeps its settings apart from a player's own.
data="build/release/play-data"
echo "play: no display (DISPLAY is not set); the headless game plays level 1 with the autopilot"
# A fresh player each time: the demo starts from a new installation.
rm -rf "$data"
build/release/apps/trainsim-headless/trainsim-headless \
  --scenario assets/scenarios/level1.json --trace "$trace" --data-dir "$data" "$@"
echo "play: from the main menu through level 1 to the start of level 2; the trace is in $trace"
