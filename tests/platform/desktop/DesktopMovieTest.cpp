// Splash movies in the window: a shipped movie plays picture by picture, a missing one is refused.
#include <gtest/gtest.h>

#include "apps/game/Game.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/MovieScreen.h"
#include "tests/platform/desktop/RunTrainsim.h"

namespace trainsim::desktop::testing {
namespace {

TEST(DesktopMovie, AShippedMoviePlaysAndAMissingOneIsRefused) {
    PlatformOptions options;
    options.assetsDir = TRAINSIM_ASSETS_DIR;
    options.registerGameTypes = RegisterGameTypes;
    std::vector<std::string> problems;
    auto platform = Platform::Create(options, problems);
    ASSERT_TRUE(problems.empty());
    ShellOptions shellOptions;
    shellOptions.window.width = 320;
    shellOptions.window.height = 180;
    std::string error;
    auto shell = DesktopShell::Open(platform->runtime(), shellOptions, error);
    ASSERT_TRUE(shell) << error;
    DesktopMoviePlayer player(shell, /*realTime=*/false);
    const std::filesystem::path movies = std::filesystem::path(TRAINSIM_ASSETS_DIR) / "movies";
    EXPECT_TRUE(player.Play(movies / "vostrel.mp4", MovieOptions{}));
    EXPECT_GT(player.picturesShown(), 5u);
    const auto before = player.picturesShown();
    EXPECT_FALSE(player.Play(movies / "no-such-movie.mp4", MovieOptions{}));
    EXPECT_EQ(player.picturesShown(), before);
}

}  // namespace
}  // namespace trainsim::desktop::testing
