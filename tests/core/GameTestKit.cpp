/*
 * Builds and drives the game for one test at a time. Start creates a platform on the current
 * assets folder and then binds a session to it; Boot and StartInGameScene build on Start and load
 * a scene. Events and log lines flow through two sinks into the fixture's own vectors, which
 * Traced and Logged filter. A change of the assets folder must come before Start, which hands the
 * path to the platform.
 */
#include "tests/core/GameTestKit.h"

#include <atomic>

#include <unistd.h>
#include "ads/AdsManager.h"
#include "core/GameManager.h"

namespace trainsim::game_test {

namespace {
std::atomic<int> folders{0};
}

// The process id keeps parallel test runs apart and the counter keeps tests within one process
// apart.
GameTest::GameTest()
    : root(std::filesystem::path(::testing::TempDir()) /
           ("core-" + std::to_string(::getpid()) + "-" + std::to_string(folders++))),
      assets(TRAINSIM_ASSETS_DIR) {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
}

GameTest::~GameTest() {
    // Both are reset by hand because the trace and log vectors are declared later and would
    // otherwise be destroyed first, while the platform's sinks still point to them.
    session.reset();
    platform.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

const std::filesystem::path& GameTest::CopyAssets() {
    const std::filesystem::path copy = root / "assets";
    // Works once per test: existing files are not overwritten, so a second copy would throw.
    std::filesystem::copy(TRAINSIM_ASSETS_DIR, copy, std::filesystem::copy_options::recursive);
    assets = copy;
    return assets;
}

void GameTest::Start(const std::function<void(PlatformOptions&)>& tweak) {
    PlatformOptions options;
    options.assetsDir = assets;
    options.dataDir = root / "data";
    options.registerGameTypes = RegisterGameTypes;
    options.traceSink = [this](const Json& event) { trace.push_back(event); };
    options.logSink = [this](LogLevel level, const std::string& text) {
        log.emplace_back(level, text);
    };
    if (tweak) {
        tweak(options);
    }
    std::vector<std::string> errors;
    platform = Platform::Create(options, errors);
    for (const std::string& error : errors) {
        ADD_FAILURE() << error;
    }
    session = std::make_unique<GameSession>(*platform);
}

void GameTest::Boot(const std::function<void(PlatformOptions&)>& tweak) {
    Start(tweak);
    platform->Boot();
    Frame();
}

void GameTest::StartInGameScene() {
    Start();
    runtime().CreateObject("AdsManager").AddComponent<AdsManager>();
    runtime()
        .CreateObject("GameManager")
        .AddComponent<GameManager>()
        .ChangeGameState(GameState::MainMenu);
    // Drops the hand-made state change, so the trace starts with what the scene itself does.
    ClearTrace();
    runtime().LoadScene(1);
    Frame();
}

void GameTest::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        Frame();
    }
}

bool GameTest::RunUntil(const std::function<bool()>& done, double seconds) {
    const double end = runtime().time().time() + seconds;
    while (!done()) {
        // The condition is tested before the clock, so one that already holds succeeds even with
        // zero seconds.
        if (runtime().time().time() >= end) {
            return false;
        }
        Frame();
    }
    return true;
}

std::vector<Json> GameTest::Traced(const std::string& type) const {
    std::vector<Json> found;
    for (const Json& event : trace) {
        if (event.value("type", "") == type) {
            found.push_back(event);
        }
    }
    return found;
}

std::vector<std::string> GameTest::Logged(LogLevel level) const {
    std::vector<std::string> lines;
    for (const auto& [at, text] : log) {
        if (at == level) {
            lines.push_back(text);
        }
    }
    return lines;
}

std::vector<Json> Matching(const std::vector<Json>& events, const Json& match) {
    std::vector<Json> found;
    for (const Json& event : events) {
        bool all = true;
        for (const auto& [key, value] : match.items()) {
            all = all && event.contains(key) && event.at(key) == value;
        }
        if (all) {
            found.push_back(event);
        }
    }
    return found;
}

}  // namespace trainsim::game_test
