#!/usr/bin/env bash
# The long soak: seeded random players on the shipped game for hours of game time.
#   bash scripts/soak.sh [GAME_MINUTES] [SEEDS]    e.g. bash scripts/soak.sh 240 1,2,3,4
# The test command runs the same players for a few game minutes each.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-120}"
seeds="${2:-1,2,3,4,5,6,7,8}"
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target soak_tests -j "$(nproc)"
# One process per seed, as many at once as there are cores.
IFS=',' read -r -a list <<<"$seeds"
printf '%s\n' "${list[@]}" | xargs -P "$(nproc)" -I{} env TRAINSIM_SOAK_MINUTES="$minutes" \
  TRAINSIM_SOAK_SEEDS={} build/release/tests/soak/soak_tests --gtest_brief=1
echo "soak: $minutes game minutes for each of the seeds $seeds held"
