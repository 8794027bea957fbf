#!/usr/bin/env bash
# Builds the two programs for release and packs them, their data, menu entry, icons, metainfo and
# manual into build/package/trainsim_<version>_amd64.deb. Then: apt install ./build/package/trainsim_*.deb
#   bash scripts/package.sh           the package
#   bash scripts/package.sh --check   the package, then unpacked and played as it installs
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${JOBS:-$(nproc)}"
build=build/package/release
# Only what ships, one unit per folder, warnings still errors; no tests, benchmarks or the
# builder's own source tree to fall back on.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_UNITY_BUILD=ON -DTRAINSIM_WERROR=ON -DTRAINSIM_TESTS=OFF -DTRAINSIM_BENCHMARKS=OFF \
  -DTRAINSIM_SOURCE_TREE_ASSETS=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j "$jobs" --target trainsim trainsim-headless trainsim_manual >/dev/null
rm -f build/package/trainsim_*.deb
(cd "$build" && cpack -G DEB -B "$PWD/.." >/dev/null)
rm -rf build/package/_CPack_Packages
deb="$(ls build/package/trainsim_*_amd64.deb)"
echo "package: $deb ($(du -k "$deb" | cut -f1) KiB)"
[ "${1:-}" = --check ] || exit 0

# Unpacked into a root of its own, the programs find their data beside themselves only.
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
games="$root/usr/games"
data="$root/usr/share"
version="$(dpkg-deb -f "$deb" Version)"
[ "$("$games/trainsim" --version)" = "trainsim $version" ]
[ "$("$games/trainsim-headless" --version)" = "trainsim-headless $version" ]
"$games/trainsim-headless" --check-assets
"$games/trainsim-headless" --scenario "$data/games/trainsim/assets/scenarios/demo.json" \
  --trace "$root/demo.jsonl" --data-dir "$root/data"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
  "$games/trainsim" --frames 20 --offline --data-dir "$root/data" --window 640x360 \
  --screenshot-at "0.2:$root/shot.png"
[ -s "$root/shot.png" ]
desktop="$data/applications/com.vostrel.trainsim.desktop"
desktop-file-validate "$desktop"
# The menu's command is the packaged program.
exec_line="$(sed -n 's/^Exec=//p' "$desktop")"
[ "$exec_line" = /usr/games/trainsim ] && [ -x "$root$exec_line" ]
appstreamcli validate --no-net "$data/metainfo/com.vostrel.trainsim.metainfo.xml"
zcat "$data/man/man6/trainsim.6.gz" | grep -q "trainsim $version"
# A game a player downloads stays small.
[ "$(stat -c %s "$deb")" -lt $((20 * 1024 * 1024)) ]
echo "package: unpacked, played and validated"
