// The software driver's drawing threads, chosen for the cores this process has.
#include "platform/desktop/window/RasterThreads.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace trainsim::desktop {

namespace {

constexpr const char* kThreadsVariable = "LP_NUM_THREADS";
// llvmpipe draws with at most this many.
constexpr int kMostThreads = 32;

}  // namespace

int RasterThreadsFor(int cores) {
    return std::clamp(cores + 2, 3, kMostThreads);
}

int CoresAvailable() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        return std::max(CPU_COUNT(&set), 1);
    }
#endif
    return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

void ChooseRasterThreads() {
    if (std::getenv(kThreadsVariable) != nullptr) {
        return;
    }
    const std::string threads = std::to_string(RasterThreadsFor(CoresAvailable()));
    setenv(kThreadsVariable, threads.c_str(), 0);
}

}  // namespace trainsim::desktop
