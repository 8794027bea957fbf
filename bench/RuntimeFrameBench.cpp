// One frame of a busy scene: 1,000 objects, each with an updating component and a routine
// that keeps waiting 0.01 s, stepped at 60 frames per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "platform/FrameLoop.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/runtime/Runtime.h"

namespace {

using trainsim::Routine;
using trainsim::Runtime;

class Spinner : public trainsim::Behaviour {
public:
    void Start() override { StartRoutine(Tick()); }
    void Update() override { angle += runtime().time().deltaTime() * 90.0f; }

    float angle = 0.0f;
    int ticks = 0;

private:
    Routine Tick() {
        while (true) {
            co_await trainsim::WaitForSeconds(0.01);
            ++ticks;
        }
    }
};

// The spread of the repetitions beside their median.
double FastestRun(const std::vector<double>& runs) {
    return *std::min_element(runs.begin(), runs.end());
}
double SlowestRun(const std::vector<double>& runs) {
    return *std::max_element(runs.begin(), runs.end());
}

void BM_FrameOf1000Objects(benchmark::State& state) {
    Runtime runtime;
    for (int i = 0; i < 1000; ++i) {
        runtime.CreateObject("Spinner " + std::to_string(i)).AddComponent<Spinner>();
    }
    trainsim::HeadlessBackend backend(&runtime);
    trainsim::RunFrame(backend, runtime, 1.0 / 60.0);  // starts everything
    for (auto _ : state) {
        trainsim::RunFrame(backend, runtime, 1.0 / 60.0);
    }
    state.counters["objects"] = static_cast<double>(runtime.ObjectCount());
    state.counters["routines"] = static_cast<double>(runtime.routines().Count());
}
BENCHMARK(BM_FrameOf1000Objects)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ComputeStatistics("min", FastestRun)
    ->ComputeStatistics("max", SlowestRun)
    ->DisplayAggregatesOnly(true);

// The same busy scene at 1 k, 10 k and 100 k objects: what an object costs as scenes grow.
void BM_FrameOfObjects(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Runtime runtime;
    for (int i = 0; i < count; ++i) {
        runtime.CreateObject("Spinner " + std::to_string(i)).AddComponent<Spinner>();
    }
    trainsim::HeadlessBackend backend(&runtime);
    trainsim::RunFrame(backend, runtime, 1.0 / 60.0);
    for (auto _ : state) {
        trainsim::RunFrame(backend, runtime, 1.0 / 60.0);
    }
    state.counters["objects"] = static_cast<double>(runtime.ObjectCount());
    state.counters["routines"] = static_cast<double>(runtime.routines().Count());
    state.counters["ns_per_object"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOfObjects)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", FastestRun)
    ->ComputeStatistics("max", SlowestRun)
    ->DisplayAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
