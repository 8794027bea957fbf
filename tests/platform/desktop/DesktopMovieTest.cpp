// Splash movies in the window: a shipped movie plays picture by picture, a missing one is refused.
#include <gtest/gtest.h>

#include "apps/game/Game.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/media/MovieScreen.h"
#include "tests/platform/desktop/RunTrainsim.h"

namespace trainsim::desktop::testing {
namespace {

// Plays a shipped movie through a small window, then asks the same player for a file that isn't
// there. The refusal must name the full path and leave the count of pictures shown untouched.
TEST(DesktopMovie, AShippedMoviePlaysAndAMissingOneIsRefused) {
    PlatformOptions options;
    options.assetsDir = TRAINSIM_ASSETS_DIR;
    options.registerGameTypes = RegisterGameTypes;
    std::vector<std::string> problems;
    auto platform = Platform::Create(options, problems);
    // Checked before the platform is dereferenced to open the window.
    ASSERT_TRUE(problems.empty());
    DesktopOptions desktopOptions;
    desktopOptions.window.width = 320;
    desktopOptions.window.height = 180;
    Result<std::shared_ptr<DesktopBackend>> opened =
        DesktopBackend::Open(platform->runtime(), desktopOptions);
    ASSERT_TRUE(opened) << opened.error();
    // Moves the backend out of the result, so opened is not to be used after this.
    const std::shared_ptr<DesktopBackend> backend = std::move(opened).value();
    DesktopMoviePlayer player(backend, /*realTime=*/false);
    const std::filesystem::path movies = std::filesystem::path(TRAINSIM_ASSETS_DIR) / "movies";
    const Result<void> played = player.Play(movies / "vostrel.mp4", MovieOptions{});
    EXPECT_TRUE(played) << played.error();
    EXPECT_GT(player.picturesShown(), 5u);
    // The count after the good movie is the baseline: a refused one must add nothing to it.
    const auto before = player.picturesShown();
    const Result<void> missing = player.Play(movies / "no-such-movie.mp4", MovieOptions{});
    // Fatal, because the error text read next exists only if the play failed.
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), (movies / "no-such-movie.mp4").string() + ": no such movie file");
    EXPECT_EQ(player.picturesShown(), before);
}

}  // namespace
}  // namespace trainsim::desktop::testing
