// A game on the headless platform for the game-flow tests: the shipped assets (or a copy to
// change), a fresh data folder, the trace and the log kept, and the clock driven frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apps/game/Game.h"
#include "platform/Platform.h"

namespace trainsim::game_test {

using Json = nlohmann::json;

inline constexpr double kFrame = 1.0 / 60.0;

class GameTest : public ::testing::Test {
protected:
    GameTest();
    ~GameTest() override;

    // A copy of the shipped assets to change before Start (movie files, scenes).
    const std::filesystem::path& CopyAssets();

    // The platform on the assets (the copy when one was made) with the game bound to it.
    void Start(const std::function<void(PlatformOptions&)>& tweak = {});
    // Start, then the boot scene requested and loaded.
    void Boot(const std::function<void(PlatformOptions&)>& tweak = {});
    // Start, then the game scene loaded straight away, beside a game-state owner and an ads
    // manager made by hand, in the main-menu state (as the boot splash leaves them).
    void StartInGameScene();

    Runtime& runtime() { return platform->runtime(); }
    void Frame() { runtime().Step(kFrame); }
    void Frames(int count);
    // Frames until `done` holds; false when `seconds` of game time pass first.
    bool RunUntil(const std::function<bool()>& done, double seconds);

    std::vector<Json> Traced(const std::string& type) const;
    std::vector<std::string> Logged(LogLevel level) const;
    void ClearTrace() { trace.clear(); }

    std::filesystem::path root;  ///< this test's own folder
    std::filesystem::path assets;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<GameSession> session;
    std::vector<Json> trace;
    std::vector<std::pair<LogLevel, std::string>> log;
};

// The trace events of `type` whose fields include every field of `match`.
std::vector<Json> Matching(const std::vector<Json>& events, const Json& match);

}  // namespace trainsim::game_test
