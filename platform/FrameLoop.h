// The one place a frame of the game is driven. Live play, scripted runs, the headless runner and
// the benchmarks all go through it, so every frame reads the same way: the devices, the game,
// the picture.
#pragma once

#include "platform/Backend.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

// One frame of `seconds` of real time (the runtime clamps and scales it), as the backend reads
// it: a replay steps by the recorded time instead.
inline void RunFrame(Backend& backend, Runtime& runtime, double seconds) {
    const double frame = backend.FrameSeconds(seconds);
    backend.PumpEvents();
    runtime.Step(frame);
    backend.Present();
}

}  // namespace trainsim
