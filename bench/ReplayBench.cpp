// Live play's journal: what keeping it costs a frame, how large ten minutes of it grow, and how
// fast a replay plays them back headless.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/FrameLoop.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/replay/RecordingBackend.h"
#include "platform/runtime/Runtime.h"
#include "tests/apps/ReplayKit.h"

namespace {

namespace fs = std::filesystem;
using namespace trainsim;

// Devices that move the mouse every frame and press a key every tenth: more than a player does.
class BusyDevices : public HeadlessBackend {
public:
    explicit BusyDevices(Runtime& runtime) : runtime_(&runtime) {}
    void PumpEvents() override {
        const float x = static_cast<float>(++frames_ % 1920);
        runtime_->input().QueuePointer({PointerEvent::Kind::Move, {x, 540.0f}, 0});
        if (frames_ % 10 == 0) {
            runtime_->input().QueuePress("throttle-up");
            runtime_->input().QueueRelease("throttle-up");
        }
    }

private:
    Runtime* runtime_;
    int frames_ = 0;
};

fs::path BenchFolder(const char* name) {
    const fs::path dir = fs::temp_directory_path() / ("trainsim-replay-bench-" + std::string(name));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A frame's pump, step and present, without the journal (0) and with it (1): the difference is
// what recording costs a frame.
void BM_FrameWithJournal(benchmark::State& state) {
    const fs::path dir = BenchFolder("frame");
    Runtime runtime;
    auto devices = std::make_shared<BusyDevices>(runtime);
    std::shared_ptr<Backend> backend = devices;
    std::shared_ptr<RecordingBackend> recorder;
    if (state.range(0) == 1) {
        recorder = RecordingBackend::Open(runtime, devices, dir / "j.jsonl", {}).value();
        backend = recorder;
    }
    for (auto _ : state) {
        RunFrame(*backend, runtime, 1.0 / 60.0);
    }
    if (recorder) {
        recorder->Finish();
        state.counters["bytes/frame"] =
            static_cast<double>(recorder->bytesWritten()) / static_cast<double>(recorder->frames());
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_FrameWithJournal)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Ten minutes of live play at 60 frames a second (level 1 with a pause, then the level's end
// screen), recorded once; each iteration replays them headless.
void BM_ReplayTenMinutes(benchmark::State& state) {
    const fs::path dir = BenchFolder("ten-minutes");
    constexpr std::uint64_t kFrames = 60 * 600;
    const testing::LiveRun live =
        testing::RecordLive(dir / "journal.jsonl", dir / "data", 1.0 / 60.0, kFrames, false);
    if (live.frames != kFrames) {
        state.SkipWithError("the live session stopped early");
        return;
    }
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const testing::ReplayRun replay =
            testing::ReplayHeadless(dir / "journal.jsonl", dir / "trace.jsonl");
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (replay.code != 0) {
            state.SkipWithError(replay.err.c_str());
            break;
        }
    }
    state.counters["journal KiB"] =
        static_cast<double>(fs::file_size(dir / "journal.jsonl")) / 1024.0;
    state.counters["x real time"] = 600.0 / seconds;
    fs::remove_all(dir);
}
BENCHMARK(BM_ReplayTenMinutes)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
