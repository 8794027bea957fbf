// Every file the game ships under assets/ loads and passes its checks, and the build boots.
#include <gtest/gtest.h>

#include "apps/game/Game.h"
#include "platform/Platform.h"

namespace trainsim {
namespace {

TEST(ShippedAssets, LoadWithoutAProblem) {
    PlatformOptions options;
    options.assetsDir = TRAINSIM_ASSETS_DIR;
    options.registerGameTypes = RegisterGameTypes;
    std::vector<std::string> errors;
    auto platform = Platform::Create(options, errors);
    for (const std::string& error : errors) {
        ADD_FAILURE() << error;
    }
    EXPECT_GE(platform->assets().SceneCount(), 2) << "a boot scene and the game scene";
}

TEST(ShippedAssets, BootWithoutAnErrorLine) {
    PlatformOptions options;
    options.assetsDir = TRAINSIM_ASSETS_DIR;
    options.registerGameTypes = RegisterGameTypes;
    std::vector<std::string> errors;
    auto platform = Platform::Create(options, errors);
    ASSERT_TRUE(errors.empty());
    GameSession session(*platform);
    std::vector<std::string> logged;
    platform->runtime().log().AddSink([&logged](LogLevel level, const std::string& text) {
        if (level == LogLevel::Error) {
            logged.push_back(text);
        }
    });
    platform->Boot();
    // Past the splash and the first loading overlay.
    for (int frame = 0; frame < 6 * 60; ++frame) {
        platform->runtime().Step(1.0 / 60.0);
    }
    EXPECT_EQ(platform->runtime().SceneIndex(), 1);
    EXPECT_TRUE(logged.empty()) << logged.front();
}

}  // namespace
}  // namespace trainsim
