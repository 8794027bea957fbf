// The desktop app in a real window under Xvfb: it opens and draws, plays a scenario from the
// splash to the level-complete screen with screenshots, and shows each level's theme.
#include <gtest/gtest.h>

#include "tests/platform/desktop/PictureFile.h"
#include "tests/platform/desktop/RunTrainsim.h"

namespace trainsim::desktop::testing {
namespace {

const std::filesystem::path kScenarios = TRAINSIM_DESKTOP_SCENARIOS;

Picture Shot(const std::filesystem::path& file) {
    const auto picture = ReadPng(file);
    EXPECT_TRUE(picture.has_value()) << file;
    return picture.value_or(Picture{});
}

TEST(DesktopRuns, TheWindowOpensAndDrawsAPictureThatIsNotBlank) {
    const auto dir = FreshDir("window");
    ASSERT_EQ(RunTrainsim({"--frames", "90", "--screenshot-at", "1:shot.png", "--data-dir", "data",
                           "--window", "640x360"},
                          dir),
              0);
    const Picture shot = Shot(dir / "shot.png");
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 360);
    EXPECT_GT(DistinctColours(shot), 16u) << "the splash and its consent dialog have text";
}

// Frames of 0.08 s: the same physics steps, four to a frame, and a quarter of the pictures.
TEST(DesktopRuns, AScenarioPlaysFromTheMenuThroughLevelOneToItsEnd) {
    const auto dir = FreshDir("level1");
    ASSERT_EQ(RunTrainsim({"--scenario", (kScenarios / "menu-to-level-complete.json").string(),
                           "--trace", "trace.jsonl", "--data-dir", "data", "--window", "480x270",
                           "--quality", "0", "--dt", "0.08"},
                          dir),
              0);
    const Picture menu = Shot(dir / "menu.png");
    const Picture level = Shot(dir / "level.png");
    const Picture driving = Shot(dir / "driving.png");
    const Picture complete = Shot(dir / "complete.png");
    for (const Picture* p : {&menu, &level, &driving, &complete}) {
        EXPECT_GT(DistinctColours(*p), 16u);
    }
    EXPECT_GT(Difference(menu, level), 8.0) << "the menu and the level look alike";
    EXPECT_GT(Difference(level, driving), 2.0) << "the objective stayed up or nothing moved";
    EXPECT_GT(Difference(level, complete), 2.0) << "the level-complete panel did not show";
}

// Green ground leans to green; snow is grey-white.
float Greenness(const Picture& p) {
    const glm::vec3 mean = MeanColour(p);
    return mean.g - 0.5f * (mean.r + mean.b);
}

TEST(DesktopRuns, TheGreenAndTheSnowLevelsDifferInColour) {
    const auto dir = FreshDir("themes");
    for (const char* theme : {"green", "snow"}) {
        ASSERT_EQ(
            RunTrainsim({"--scenario", (kScenarios / (std::string(theme) + "-level.json")).string(),
                         "--trace", std::string(theme) + ".jsonl", "--data-dir",
                         std::string("data-") + theme, "--window", "480x270"},
                        dir),
            0)
            << theme;
    }
    const Picture green = Shot(dir / "green.png");
    const Picture snow = Shot(dir / "snow.png");
    EXPECT_GT(Difference(green, snow), 1.0);
    EXPECT_GT(Greenness(green), Greenness(snow) + 1.0f);
}

}  // namespace
}  // namespace trainsim::desktop::testing
