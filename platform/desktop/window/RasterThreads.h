// How many threads a software OpenGL driver (Mesa's llvmpipe) draws with.
#pragma once

namespace trainsim::desktop {

// Two more than the cores the game may run on. With one drawing thread a core, whenever the
// system gives a core to something else (the game's own thread, the X server) the frame waits
// for the thread it paused; a few threads more keep every core drawing. Measured on two cores:
// the same median frame, and the slow frames of driving a third to a half shorter.
int RasterThreadsFor(int cores);

// The cores this process may run on (its affinity, not the machine's count), at least one.
int CoresAvailable();

// Sets LP_NUM_THREADS unless the player has. Before the first window: the driver reads it once,
// when it starts. Drivers other than llvmpipe never read it.
void ChooseRasterThreads();

}  // namespace trainsim::desktop
