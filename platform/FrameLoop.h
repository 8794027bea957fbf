// The one place a frame of the game is driven. Live play, scripted runs, the headless runner and
// the benchmarks all go through it, so every frame reads the same way: the devices, the game,
// the picture.
#pragma once

#include "platform/Backend.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

// One frame of `seconds` of real time (the runtime clamps and scales it).
inline void RunFrame(Backend& backend, Runtime& runtime, double seconds) {
    backend.PumpEvents();
    runtime.Step(seconds);
    backend.Present();
}

}  // namespace trainsim
