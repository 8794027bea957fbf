// A running level, as players and the autopilot play it: the cost of one frame (train, panel,
// trigger volumes, countdown), and all ten levels driven to the finish as a multiple of real
// time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "apps/game/Autopilot.h"
#include "apps/game/Game.h"
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/TimerScript.h"
#include "platform/Platform.h"
#include "screens/DialougPopupHandler.h"

namespace {

using namespace trainsim;

constexpr double kFrame = 1.0 / 60.0;

// The shipped game in the game scene, level `index` launched and its objective confirmed.
struct RunningLevel {
    std::unique_ptr<Platform> platform;
    std::unique_ptr<GameSession> session;

    explicit RunningLevel(int index) {
        PlatformOptions options;
        options.assetsDir = TRAINSIM_ASSETS_DIR;
        options.registerGameTypes = RegisterGameTypes;
        std::vector<std::string> errors;
        platform = Platform::Create(options, errors);
        if (!errors.empty()) {
            throw std::runtime_error(errors.front());
        }
        session = std::make_unique<GameSession>(*platform);
        platform->Boot();
        Until([] {
            return GameManager::gameManager && MenuHandler::menuHandler &&
                   !GameManager::gameManager->isLoading;
        });
        GameConstants::CurrentLevel = index;
        MenuHandler::menuHandler->StartGameplay();
        AutopilotOf(runtime()).SetEnabled(true);
        Until([] {
            const auto level = MenuHandler::menuHandler->gameplayHandler->CurrentSpawnedLevel();
            return level && level->timerScript->gameObject().activeInHierarchy();
        });
    }
    ~RunningLevel() {
        session.reset();
        platform.reset();
    }

    Runtime& runtime() { return platform->runtime(); }
    GameplayHandler& gameplay() { return *MenuHandler::menuHandler->gameplayHandler; }
    bool Ended() { return gameplay().isLevelComplete || gameplay().isLevelFailed; }

    template <class F>
    void Until(F done) {
        for (int frame = 0; frame < 60 * 60 * 30 && !done(); ++frame) {
            platform->Frame(kFrame);
        }
    }
};

void BM_FrameOfARunningLevel(benchmark::State& state) {
    RunningLevel level(0);
    // Under way, between the spawn and the first station, the autopilot driving as a player
    // would: stopping at the stations keeps the level going through every timed frame.
    for (int frame = 0; frame < 600; ++frame) {
        level.platform->Frame(kFrame);
    }
    for (auto _ : state) {
        level.platform->Frame(kFrame);
        if (level.Ended()) {
            state.SkipWithError("the level ended while it was timed");
            return;
        }
    }
    state.counters["objects"] = static_cast<double>(level.runtime().ObjectCount());
    state.counters["kph"] = level.gameplay().CurrentSpawnedLevel()->MyTrainCam->SpeedKph();
}
BENCHMARK(BM_FrameOfARunningLevel)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000)
    ->Repetitions(9)
    ->DisplayAggregatesOnly(true);

void BM_TenLevelsByTheAutopilot(benchmark::State& state) {
    for (auto _ : state) {
        double gameSeconds = 0.0;
        double wallSeconds = 0.0;
        for (int index = 0; index < 10; ++index) {
            RunningLevel level(index);
            const double from = level.runtime().time().time();
            const auto start = std::chrono::steady_clock::now();
            level.Until([&level] { return level.Ended(); });
            wallSeconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            gameSeconds += level.runtime().time().time() - from;
            if (!level.gameplay().isLevelComplete) {
                state.SkipWithError("a level was not completed");
                return;
            }
        }
        state.counters["game_s"] = gameSeconds;
        state.counters["times_real_time"] = gameSeconds / wallSeconds;
    }
}
BENCHMARK(BM_TenLevelsByTheAutopilot)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
