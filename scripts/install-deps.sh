#!/usr/bin/env bash
# Installs the Debian packages trainsim builds, tests and plays with; only what is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev clang-format pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev nlohmann-json3-dev
  libsdl2-dev libepoxy-dev libstb-dev fonts-dejavu-core
  libavformat-dev libavcodec-dev libswscale-dev ffmpeg
  xvfb xauth libgl1-mesa-dri xdotool
  dpkg-dev file desktop-file-utils appstream
  emscripten nodejs chromium
)
# npm: Debian packages it on its own; NodeSource's nodejs carries it (and conflicts with Debian's).
if ! command -v npm >/dev/null 2>&1; then
  packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: every package is already installed"
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
