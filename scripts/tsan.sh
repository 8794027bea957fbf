#!/usr/bin/env bash
# Builds and runs, under the thread sanitizer (the tsan preset), the tests where other threads
# meet the main thread: work posted to the runtime, events (the ads manager's static reward
# event is one) subscribed to from other threads while raised, ad network reports from SDK
# threads, and the audio device mixing while the game changes sounds.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only the tests named below are built: the rest of the suite is not needed here.
if [ -n "${TSAN_BUILD_DIR:-}" ]; then
  build="$TSAN_BUILD_DIR"
  cmake --preset tsan -B "$build" >/dev/null
  build_cmd=(cmake --build "$build")
else
  build="build/tsan"
  cmake --preset tsan >/dev/null
  build_cmd=(cmake --build --preset tsan)
fi
"${build_cmd[@]}" -j "$(nproc)" --target runtime_tests adnetworks_tests audio_tests

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
# GCC's thread sanitizer cannot place its shadow memory when the kernel randomises addresses
# over the widest range some use; these runs do without the randomisation.
norandom=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
  norandom=(setarch "$(uname -m)" -R)
fi
# The seeded single-threaded stress runs have nothing to show here and are the slowest.
"${norandom[@]}" "$build/tests/platform/runtime/runtime_tests" --gtest_brief=1 \
  --gtest_filter='-*LoaderMutation*:*RuntimeStress*:RandomTest.*'
"${norandom[@]}" "$build/tests/platform/adnetworks/adnetworks_tests" --gtest_brief=1
"${norandom[@]}" "$build/tests/platform/audio/audio_tests" --gtest_brief=1
