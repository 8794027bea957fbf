#!/usr/bin/env bash
# Takes the screenshots software centres show, with the built game under Xvfb:
#   bash packaging/screenshots/take.sh [path/to/trainsim]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="$(realpath "${1:-$here/../../build/dev/apps/trainsim/trainsim}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$here"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
  "$game" --scenario gallery.json --trace "$work/trace.jsonl" --data-dir "$work/data" \
  --offline --quality 5 --window 1280x720
