// The main menu left alone in a 1280x720 window: 20 s of the live loop (real time, 60 frames a
// second), and the share of one core the process took meanwhile, renderer threads included.
// Arg 0 draws every frame; arg 1 lets the window rest while nothing drawn changes. Run it under
// xvfb-run with SDL_VIDEODRIVER=x11 (and under taskset -c 0,1 for a two-core machine).
#include <benchmark/benchmark.h>
#include <ctime>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apps/automation/Builtins.h"
#include "apps/automation/Registry.h"
#include "apps/automation/Runner.h"
#include "apps/game/Game.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

using namespace trainsim;
using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void BM_IdleMainMenu(benchmark::State& state) {
    for (auto _ : state) {
        PlatformOptions options;
        options.assetsDir = TRAINSIM_ASSETS_DIR;
        options.registerGameTypes = RegisterGameTypes;
        std::vector<std::string> problems;
        std::unique_ptr<Platform> platform = Platform::Create(options, problems);
        Runtime& runtime = platform->runtime();
        runtime.application().SetQualityLevel(3);
        desktop::DesktopOptions desktopOptions;
        desktopOptions.live = false;  // nobody touches it
        desktopOptions.restWhenStill = state.range(0) != 0;
        auto opened = desktop::DesktopBackend::Open(runtime, desktopOptions);
        if (!opened) {
            state.SkipWithError(("no window: " + opened.error()).c_str());
            return;
        }
        const std::shared_ptr<desktop::DesktopBackend> backend = std::move(opened).value();
        platform->UseBackend(backend);
        const GameSession game(*platform);

        // To the main menu, the consent answered, its entrance over.
        automation::Registry registry;
        automation::RegisterBuiltins(registry);
        RegisterGameSteps(registry);
        automation::Runner runner(*platform, registry, {});
        const Json steps = Json::parse(R"([
            {"until": {"all": [{"state": "MainMenu"},
                               {"value": "GameManager.isLoading", "equals": false}]},
             "timeout": 8},
            {"dialog": "Ok"},
            {"wait": 3}])");
        std::vector<automation::Step> scenario;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            scenario.push_back({i, "/steps/" + std::to_string(i), steps[i]});
        }
        if (!runner.Boot().ok || !runner.Run(scenario).ok) {
            state.SkipWithError("the main menu did not come up");
            return;
        }

        // The live loop, as the game runs it.
        const auto frameBudget = std::chrono::microseconds(16'667);
        const std::uint64_t presented = backend->framesPresented();
        const std::uint64_t rested = backend->framesRested();
        const std::uint64_t patched = backend->framesPatched();
        const double cpu0 = ProcessCpuSeconds();
        const auto start = Clock::now();
        auto last = start;
        std::uint64_t frames = 0;
        while (Clock::now() - start < std::chrono::seconds(20)) {
            const auto now = Clock::now();
            platform->Frame(std::chrono::duration<double>(now - last).count());
            last = now;
            ++frames;
            if (!backend->window().vsync()) {
                std::this_thread::sleep_until(now + frameBudget);
            }
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["cpu_percent"] = 100.0 * (ProcessCpuSeconds() - cpu0) / wall;
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["drawn"] = static_cast<double>(backend->framesPresented() - presented);
        state.counters["rested"] = static_cast<double>(backend->framesRested() - rested);
        state.counters["patched"] = static_cast<double>(backend->framesPatched() - patched);
        platform->UseBackend(std::make_shared<HeadlessBackend>(&runtime));
    }
}
BENCHMARK(BM_IdleMainMenu)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
