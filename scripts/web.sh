#!/usr/bin/env bash
# The game on WebAssembly (Emscripten, Debian's package; nothing is downloaded).
#   bash scripts/web.sh [serve] [--host H] [--port P]   builds the game's page and serves it
#                                         (127.0.0.1:8080; --host 0.0.0.0 for a phone)
#   bash scripts/web.sh build             only builds it: build/web/site
#   bash scripts/web.sh browser           builds it and plays it in headless Chromium by touch
#   bash scripts/web.sh check             what the test command runs: builds build/web (the page, the
#                                         runner and the checks at once), then everything below
#   bash scripts/web.sh headless          builds trainsim-headless for Node.js (build/wasm-headless)
#   bash scripts/web.sh scenarios [F...]  ...checks the toolchain's stand-ins and the assets, plays the
#                                         shipped scenarios (or F...) on it and on the native
#                                         runner (build/dev), which must agree
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
}

command="${1:-serve}"
case "$command" in
  --*) command=serve ;;
  *) [ $# -gt 0 ] && shift ;;
esac

build_headless() {
  bash scripts/install-deps.sh
  cmake --preset wasm-headless >/dev/null
  cmake --build --preset wasm-headless -j "${TRAINSIM_JOBS:-$(nproc)}"
}

build_site() {
  bash scripts/install-deps.sh
  cmake --preset web >/dev/null
  cmake --build --preset web -j "${TRAINSIM_JOBS:-$(nproc)}"
}

# runner_checks BUILD_DIR [SCENARIO...]: the toolchain's stand-ins, the assets, and the shipped
# scenarios on the WebAssembly runner against the native one.
runner_checks() {
  local dir="$1"
  shift
  node "$dir/tests/web/web_compat_check.js"
  node "$dir/apps/trainsim-headless/trainsim-headless.js" --check-assets
  if [ ! -x build/dev/apps/trainsim-headless/trainsim-headless ]; then
    bash scripts/build.sh dev
  fi
  bash tests/web/wasm-scenarios.sh build/dev/apps/trainsim-headless/trainsim-headless \
    "$dir/apps/trainsim-headless/trainsim-headless.js" "$@"
}

# The page in headless Chromium; puppeteer-core drives Debian's chromium and never downloads one.
browser_tests() {
  mkdir -p build/web-tests
  cp tests/web/package.json tests/web/browser.mjs build/web-tests/
  (cd build/web-tests && npm install --no-audit --no-fund --silent)
  node build/web-tests/browser.mjs build/web/site build/web-tests/shots
}

case "$command" in
  build)
    build_site
    ;;
  serve)
    host=127.0.0.1
    port=8080
    while [ $# -gt 0 ]; do
      case "$1" in
        --host) host="$2"; shift 2 ;;
        --port) port="$2"; shift 2 ;;
        *) usage >&2; exit 2 ;;
      esac
    done
    build_site
    echo "web.sh: the game is at http://$host:$port/ (Ctrl-C stops it)"
    exec python3 -m http.server "$port" --bind "$host" --directory build/web/site
    ;;
  browser)
    build_site
    browser_tests
    ;;
  check)
    build_site
    runner_checks build/web
    browser_tests
    ;;
  headless)
    build_headless
    ;;
  scenarios)
    build_headless
    runner_checks build/wasm-headless "$@"
    ;;
  -h | --help | help)
    usage
    ;;
  *)
    usage >&2
    exit 2
    ;;
esac
