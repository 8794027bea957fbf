#!/usr/bin/env bash
# Everything CI checks, from a fresh clone: installs the missing packages, checks the style,
# builds with warnings as errors, runs every test, checks the shipped data and the Debian package,
# then builds and runs the whole suite again under the address and undefined-behaviour
# sanitizers; then the cross-thread tests under the thread sanitizer, and a short fuzzing run of
# the data readers.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each stage says when it starts, in seconds since the first: where a slow run spends its time.
start=$SECONDS
stage() { echo "== $* (at $((SECONDS - start)) s)"; }

bash scripts/install-deps.sh
bash scripts/check-format.sh

jobs="$(nproc)"
# The desktop tests open real windows on their own Xvfb servers (xvfb-run); name the drivers
# so that SDL never picks a real display or sound card.
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

stage "debug build, warnings as errors"
bash scripts/build.sh dev
ctest --preset dev -j "$jobs"
build/dev/apps/trainsim-headless/trainsim-headless --check-assets

stage "the Debian package: built, unpacked, played from its own folders and validated"
bash scripts/package.sh --check

stage "WebAssembly: the shipped scenarios under Node.js as natively; the page in headless Chromium"
bash scripts/web.sh check

stage "sanitizers (address, undefined behaviour)"
bash scripts/build.sh asan
ctest --preset asan -j "$jobs"

stage "thread sanitizer (work and ad reports from other threads)"
bash scripts/tsan.sh

stage "fuzzing (asset, scenario, settings and journal files)"
bash scripts/fuzz.sh
stage "all passed"
