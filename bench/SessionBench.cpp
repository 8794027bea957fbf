// Every frame of a player's first session: boot, the main menu, level 1 driven by the autopilot
// to its end, Next, and level 2's objective, loading frames and all (the splash movie, which
// plays in its own loop within a frame, counted apart). Reports the median, the
// 95th and 99th percentile and the worst frame, and the processor time a frame took over all
// threads. Built twice: headless, and in a 1280x720 window at preset 3 (run that one under
// xvfb-run with SDL_VIDEODRIVER=x11, and under taskset -c 0,1 for a two-core machine).
#include <benchmark/benchmark.h>
#include <ctime>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/automation/Builtins.h"
#include "apps/automation/Registry.h"
#include "apps/automation/Runner.h"
#include "apps/automation/ScenarioFile.h"
#include "apps/game/Game.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/movie/MoviePlayer.h"
#ifdef TRAINSIM_SESSION_DESKTOP
#include "platform/desktop/DesktopBackend.h"
#endif

namespace {

using namespace trainsim;
using Clock = std::chrono::steady_clock;

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Times the backend's movie player: a full-screen movie (the splash) plays in a loop of its
// own inside one frame, and is no frame of the game.
class TimedMoviePlayer : public MoviePlayer {
public:
    TimedMoviePlayer(std::unique_ptr<MoviePlayer> inner, double* spentMs)
        : inner_(std::move(inner)), spentMs_(spentMs) {}
    Result<void> Play(const std::filesystem::path& path, const MovieOptions& options) override {
        const auto start = Clock::now();
        Result<void> played = inner_->Play(path, options);
        *spentMs_ += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        return played;
    }

private:
    std::unique_ptr<MoviePlayer> inner_;
    double* spentMs_;
};

// Stands between the frame loop and the real backend and times each frame from the devices read
// to the picture shown.
class TimedBackend : public Backend {
public:
    TimedBackend(std::shared_ptr<Backend> inner, std::function<void()> afterPresent)
        : inner_(std::move(inner)), afterPresent_(std::move(afterPresent)) {}

    void PumpEvents() override {
        start_ = Clock::now();
        movieMs_ = 0.0;
        cpuStart_ = ProcessCpuMs();
        inner_->PumpEvents();
    }
    void Present() override {
        inner_->Present();
        if (afterPresent_) {
            afterPresent_();
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
        frames.push_back(ms - movieMs_);
        moviesMs += movieMs_;
        gameTimes.push_back(runtime_ != nullptr ? runtime_->time().time() : 0.0);
        cpu.push_back(ProcessCpuMs() - cpuStart_);
    }
    bool CloseRequested() const override { return inner_->CloseRequested(); }
    void OpenUrl(const std::string& address) override { inner_->OpenUrl(address); }
    std::unique_ptr<MoviePlayer> CreateMoviePlayer() override {
        std::unique_ptr<MoviePlayer> player = inner_->CreateMoviePlayer();
        if (!player) {
            return nullptr;  // the platform's own, which only checks the file
        }
        return std::make_unique<TimedMoviePlayer>(std::move(player), &movieMs_);
    }
    void StartAudio(AudioMixer& mixer) override { inner_->StartAudio(mixer); }
    void StopAudio() override { inner_->StopAudio(); }
    bool OverlayCovers() const override { return inner_->OverlayCovers(); }
    Result<void> Screenshot(const std::filesystem::path& file) override {
        return inner_->Screenshot(file);
    }

    std::vector<double> frames;     ///< milliseconds, one a frame
    std::vector<double> cpu;        ///< processor milliseconds, one a frame
    std::vector<double> gameTimes;  ///< game seconds at the end of each frame
    double moviesMs = 0.0;          ///< spent showing full-screen movies, left out of frames
    Runtime* runtime_ = nullptr;

private:
    std::shared_ptr<Backend> inner_;
    std::function<void()> afterPresent_;
    Clock::time_point start_;
    double cpuStart_ = 0.0;
    double movieMs_ = 0.0;  ///< of this frame
};

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

void BM_Session(benchmark::State& state) {
    for (auto _ : state) {
        PlatformOptions options;
        options.assetsDir = TRAINSIM_ASSETS_DIR;
        options.registerGameTypes = RegisterGameTypes;
        std::vector<std::string> problems;
        std::unique_ptr<Platform> platform = Platform::Create(options, problems);
        if (!problems.empty()) {
            state.SkipWithError(problems.front().c_str());
            return;
        }
        Runtime& runtime = platform->runtime();
        std::shared_ptr<Backend> inner = nullptr;
        std::function<void()> afterPresent;
#ifdef TRAINSIM_SESSION_DESKTOP
        runtime.application().SetQualityLevel(3);
        desktop::DesktopOptions desktopOptions;  // 1280x720
        desktopOptions.live = false;             // a scripted run: every movie picture at once
        auto opened = desktop::DesktopBackend::Open(runtime, desktopOptions);
        if (!opened) {
            state.SkipWithError(("no window: " + opened.error()).c_str());
            return;
        }
        inner = std::move(opened).value();
        afterPresent = [] { glFinish(); };  // the picture is done, not just queued
#else
        inner = std::make_shared<HeadlessBackend>(&runtime);
#endif
        auto timed = std::make_shared<TimedBackend>(inner, afterPresent);
        timed->runtime_ = &runtime;
        platform->UseBackend(timed);
        const GameSession game(*platform);

        automation::Registry registry;
        automation::RegisterBuiltins(registry);
        RegisterGameSteps(registry);
        std::vector<automation::Problem> found;
        const auto json = automation::ReadScenarioFile(TRAINSIM_SESSION_SCENARIO, found);
        if (!json) {
            state.SkipWithError("the session's scenario cannot be read");
            return;
        }
        const auto scenario = automation::CheckScenario(*json, registry, platform->types(), found);
        automation::Runner runner(*platform, registry, {});
        if (!runner.Boot().ok) {
            state.SkipWithError("the game did not boot");
            return;
        }
        if (const automation::RunResult run = runner.Run(scenario.steps); !run.ok) {
            state.SkipWithError(("the session stopped: " + run.message).c_str());
            return;
        }
        // The first frame loads the boot scene: reported apart from the rest.
        std::vector<double> frames(timed->frames.begin() + 1, timed->frames.end());
        state.counters["first_ms"] = timed->frames.front();
        state.counters["movies_ms"] = timed->moviesMs;
        state.counters["frames"] = static_cast<double>(frames.size());
        state.counters["p50_ms"] = Percentile(frames, 0.50);
        state.counters["p95_ms"] = Percentile(frames, 0.95);
        state.counters["p99_ms"] = Percentile(frames, 0.99);
        state.counters["max_ms"] = Percentile(frames, 1.0);
        // The worst frames, with when they came, to find what made them.
        std::vector<std::size_t> order(timed->frames.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return timed->frames[a] > timed->frames[b];
        });
        for (std::size_t i = 0; i < std::min<std::size_t>(5, order.size()); ++i) {
            std::fprintf(stderr, "worst frame %zu: %.2f ms at %.2f s of game time\n", order[i],
                         timed->frames[order[i]], timed->gameTimes[order[i]]);
        }
        state.counters["over_33ms"] = static_cast<double>(
            std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 33.0; }));
        // The worst frame in processor time: what a frame asked, whatever else the machine ran.
        state.counters["max_cpu_ms"] =
            timed->cpu.size() > 1 ? *std::max_element(timed->cpu.begin() + 1, timed->cpu.end())
                                  : 0.0;
        double cpuSum = 0.0;
        for (std::size_t i = 1; i < timed->cpu.size(); ++i) {
            cpuSum += timed->cpu[i];
        }
        state.counters["cpu_ms"] =
            cpuSum / static_cast<double>(std::max<std::size_t>(frames.size(), 1));
        platform->UseBackend(std::make_shared<HeadlessBackend>(&runtime));
    }
}
BENCHMARK(BM_Session)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
