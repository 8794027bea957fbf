// Desktop frame time at 1280x720 in level 1 and in the most detailed level, the train under way,
// for quality presets 0, 3 and 5, and peak memory. Needs a display: run it under xvfb-run with
// SDL_VIDEODRIVER=x11 for software rendering (and under taskset -c 0,1 for a two-core machine).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <ctime>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "apps/automation/Builtins.h"
#include "apps/automation/Registry.h"
#include "apps/automation/Runner.h"
#include "apps/automation/ScenarioFile.h"
#include "apps/game/Game.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

using namespace trainsim;

// The game booted into a level, loading screen gone, the train under way; kept for every preset
// of that level, the last level's game closed before the next one boots.
struct Level {
    int number = 0;
    std::unique_ptr<Platform> platform;
    std::shared_ptr<desktop::DesktopBackend> backend;
    std::unique_ptr<GameSession> game;
    std::string error;
};

void CloseLevel(Level& l) {
    if (l.platform) {
        l.platform->UseBackend(std::make_shared<HeadlessBackend>(&l.platform->runtime()));
    }
    l.backend.reset();
    l.game.reset();
    l.platform.reset();
    l = Level{};
}

Level& LevelUnderWay(int number) {
    static Level level;
    if (level.number == number) {
        return level;
    }
    CloseLevel(level);
    Level& l = level;
    l.number = number;
    PlatformOptions options;
    options.assetsDir = TRAINSIM_ASSETS_DIR;
    options.registerGameTypes = RegisterGameTypes;
    std::vector<std::string> problems;
    l.platform = Platform::Create(options, problems);
    l.game = std::make_unique<GameSession>(*l.platform);
    automation::Registry registry;
    automation::RegisterBuiltins(registry);
    RegisterGameSteps(registry);
    std::vector<automation::Problem> found;
    auto json = automation::ReadScenarioFile(TRAINSIM_BENCH_SCENARIO, found);
    if (!json) {
        l.error = "the bench's scenario cannot be read";
        return l;
    }
    // The way into level 1, without the test's screenshot, pointed at the level asked for;
    // then past the objective dialog with the train under way, as most of a level's frames are.
    auto& steps = (*json)["steps"];
    steps.erase(std::remove_if(steps.begin(), steps.end(),
                               [](const auto& step) { return step.contains("screenshot"); }),
                steps.end());
    for (auto& step : steps) {
        if (step.contains("click") && step["click"].get<std::string>().ends_with("/Level 1")) {
            std::string target = step["click"].get<std::string>();
            target.replace(target.size() - 1, 1, std::to_string(number));
            step["click"] = target;
        }
    }
    // A level that opens with a scene of its own shows its objective once the scene has played.
    steps.push_back({{"until", {{"exists", "Dialoug Popup/Panel/Ok"}}}, {"timeout", 20}});
    steps.push_back({{"click", "Dialoug Popup/Panel/Ok"}});
    steps.push_back({{"autopilot", true}});
    steps.push_back({{"wait", 2.0}});
    const auto scenario = automation::CheckScenario(*json, registry, l.platform->types(), found);
    automation::Runner runner(*l.platform, registry, {});
    if (!runner.Boot().ok || !runner.Run(scenario.steps).ok) {
        l.error = "level " + std::to_string(number) + " did not start";
    }
    return l;
}

void TimeFrames(benchmark::State& state, int levelNumber, int preset) {
    Level& level = LevelUnderWay(levelNumber);
    if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    Runtime& runtime = level.platform->runtime();
    runtime.application().SetQualityLevel(preset);
    desktop::DesktopOptions options;  // 1280x720, a new window for each preset
    // The last preset's window closes before the next opens.
    level.platform->UseBackend(std::make_shared<HeadlessBackend>(&runtime));
    level.backend.reset();
    Result<std::shared_ptr<desktop::DesktopBackend>> opened =
        desktop::DesktopBackend::Open(runtime, options);
    if (!opened) {
        level.error = opened.error();
        state.SkipWithError(("no window: " + level.error).c_str());
        return;
    }
    level.backend = std::move(opened).value();
    level.platform->UseBackend(level.backend);
    std::vector<double> frames;
    double draws = 0.0;
    const std::clock_t c0 = std::clock();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        level.platform->Frame(1.0 / 60.0);
        glFinish();  // the picture is done, not just queued
        frames.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        draws += static_cast<double>(level.backend->renderer().scene().DrawCalls());
    }
    // The process's processor time, the renderer's threads included: what a frame asks of a
    // machine with fewer cores than this one.
    state.counters["cpu_ms"] = static_cast<double>(std::clock() - c0) * 1000.0 / CLOCKS_PER_SEC /
                               static_cast<double>(std::max<std::size_t>(frames.size(), 1));
    std::sort(frames.begin(), frames.end());
    // How much the level has on screen: the scene's draws a frame.
    state.counters["draws"] = draws / static_cast<double>(std::max<std::size_t>(frames.size(), 1));
    state.counters["median_ms"] = frames.empty() ? 0.0 : frames[frames.size() / 2];
    // The slow frames a player feels as a stutter: one in twenty is at least this long.
    state.counters["p95_ms"] = frames.empty() ? 0.0 : frames[frames.size() * 95 / 100];
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
// Level 1, the first a player sees.
void BM_DesktopFrame(benchmark::State& state) {
    TimeFrames(state, 1, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_DesktopFrame)->Arg(0)->Arg(3)->Arg(5)->Iterations(240)->Unit(benchmark::kMillisecond);

// The level with the most on screen where it is timed: of the ten, the most draws a frame in the
// first seconds under way (level 1 a close second).
constexpr int kMostDetailedLevel = 2;
void BM_DesktopFrameDetailed(benchmark::State& state) {
    TimeFrames(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}
BENCHMARK(BM_DesktopFrameDetailed)
    ->Args({kMostDetailedLevel, 0})
    ->Args({kMostDetailedLevel, 3})
    ->Args({kMostDetailedLevel, 5})
    ->Iterations(240)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
