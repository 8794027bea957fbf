#!/usr/bin/env bash
# Everything CI checks, from a fresh clone: installs the missing packages, checks the style,
# builds with warnings as errors, runs every test, checks the shipped data and the Debian package,
# then builds and runs the whole suite again under the address and undefined-behaviour
# sanitizers; then the cross-thread tests under the thread sanitizer, and a short fuzzing run of
# the data readers.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/check-format.sh

jobs="$(nproc)"
# The desktop tests open real windows on their own Xvfb servers (xvfb-run); name the drivers
# so that SDL never picks a real display or sound card.
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

echo "== debug build, warnings as errors"
bash scripts/build.sh dev
ctest --preset dev -j "$jobs"
build/dev/apps/trainsim-headless/trainsim-headless --check-assets

echo "== the Debian package: built, unpacked, played from its own folders and validated"
bash scripts/package.sh --check

echo "== WebAssembly: the shipped scenarios under Node.js as natively; the page in headless Chromium"
bash scripts/web.sh check

echo "== sanitizers (address, undefined behaviour)"
bash scripts/build.sh asan
ctest --preset asan -j "$jobs"

echo "== thread sanitizer (work and ad reports from other threads)"
bash scripts/tsan.sh

echo "== fuzzing (asset, scenario, settings and journal files)"
bash scripts/fuzz.sh
