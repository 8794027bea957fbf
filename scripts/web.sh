#!/usr/bin/env bash
# The game on WebAssembly (Emscripten, Debian's package; nothing is downloaded).
#   bash scripts/web.sh headless          builds trainsim-headless for Node.js (build/wasm-headless)
#   bash scripts/web.sh scenarios [F...]  ...checks the toolchain's stand-ins and the assets, plays the
#                                         shipped scenarios (or F...) on it and on the native
#                                         runner (build/dev), which must agree
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'
}

command="${1:-}"
[ $# -gt 0 ] && shift

build_headless() {
  bash scripts/install-deps.sh
  cmake --preset wasm-headless >/dev/null
  cmake --build --preset wasm-headless -j "${TRAINSIM_JOBS:-$(nproc)}"
}

case "$command" in
  headless)
    build_headless
    ;;
  scenarios)
    build_headless
    node build/wasm-headless/tests/web/web_compat_check.js
    node build/wasm-headless/apps/trainsim-headless/trainsim-headless.js --check-assets
    if [ ! -x build/dev/apps/trainsim-headless/trainsim-headless ]; then
      bash scripts/build.sh dev
    fi
    bash tests/web/wasm-scenarios.sh build/dev/apps/trainsim-headless/trainsim-headless \
      build/wasm-headless/apps/trainsim-headless/trainsim-headless.js "$@"
    ;;
  -h | --help | help)
    usage
    ;;
  *)
    usage >&2
    exit 2
    ;;
esac
