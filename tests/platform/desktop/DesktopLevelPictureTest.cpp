// The first level as the player sees it under way: a bright picture with the train plainly
// in it, standing out from the ground it runs on.
#include <gtest/gtest.h>

#include <algorithm>

#include "apps/automation/Builtins.h"
#include "apps/automation/Registry.h"
#include "apps/automation/Runner.h"
#include "apps/automation/ScenarioFile.h"
#include "apps/game/Game.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopBackend.h"
#include "tests/platform/desktop/PictureFile.h"
#include "tests/platform/desktop/RunTrainsim.h"
#include "tests/platform/desktop/SmallWindow.h"

namespace trainsim::desktop::testing {
namespace {

const std::filesystem::path kUnderWay =
    std::filesystem::path(TRAINSIM_DESKTOP_SCENARIOS) / "level-one-under-way.json";

// Boots the real game and runs the scenario's steps in SetUp, so each test starts with the level
// already under way. The tests share one method: take a picture, switch one object off, take
// another, and count the pixels that differ as that object's. Neither steps a frame in between, so
// nothing else has moved.
class LevelOnePicture : public ::testing::Test {
protected:
    void SetUp() override {
        OpenGameWindow(platform, game, backend);
        // A fatal failure inside OpenGameWindow returns only from that helper, so SetUp has to
        // stop here itself before it uses the platform.
        ASSERT_FALSE(HasFatalFailure());

        automation::Registry registry;
        automation::RegisterBuiltins(registry);
        RegisterGameSteps(registry);
        std::vector<automation::Problem> found;
        auto json = automation::ReadScenarioFile(kUnderWay, found);
        ASSERT_TRUE(json.has_value());
        // The registry must hold both the built-in and the game's steps by now, since the scenario
        // is checked against it. Problems from reading and checking gather in the same list.
        const auto scenario = automation::CheckScenario(*json, registry, platform->types(), found);
        ASSERT_TRUE(found.empty());
        automation::Runner runner(*platform, registry, {});
        ASSERT_TRUE(runner.Boot().ok);
        ASSERT_TRUE(runner.Run(scenario.steps).ok);
    }

    Picture Take(const char* name) {
        const auto file = FreshDir("level-one") / name;
        const Result<void> taken = backend->Screenshot(file);
        EXPECT_TRUE(taken) << taken.error();
        // A file that can't be read gives an empty picture, which the train test's width checks
        // stop before any pixel is indexed.
        return ReadPng(file).value_or(Picture{});
    }

    // Finds the first active object tagged Train, or null. The walk goes on after a match, so the
    // null check keeps the first. Call it before switching the train off, as inactive objects are
    // passed over.
    GameObject* Train() {
        GameObject* train = nullptr;
        platform->runtime().ForEachObject([&](GameObject& object) {
            if (train == nullptr && object.activeInHierarchy() && object.CompareTag("Train")) {
                train = &object;
            }
        });
        return train;
    }

    std::unique_ptr<Platform> platform;
    std::unique_ptr<GameSession> game;
    std::shared_ptr<DesktopBackend> backend;
};

// Weighted brightness on the 0 to 255 scale, alpha ignored; pixel counts whole pixels, four bytes
// each. Pure red gives about 76.
float LuminanceAt(const Picture& p, std::size_t pixel) {
    const std::uint8_t* c = &p.rgba[pixel * 4];
    return 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2];
}

TEST_F(LevelOnePicture, IsBrightAndShowsTheTrainStandingOutInTheMiddle) {
    const Picture level = Take("level.png");
    GameObject* train = Train();
    ASSERT_NE(train, nullptr);
    train->SetActive(false);
    const Picture without = Take("without-train.png");
    ASSERT_EQ(level.width, 640);
    ASSERT_EQ(without.width, 640);

    const std::size_t pixels = static_cast<std::size_t>(level.width) * level.height;
    double sum = 0.0;
    for (std::size_t i = 0; i < pixels; ++i) {
        sum += LuminanceAt(level, i);
    }
    EXPECT_GT(sum / static_cast<double>(pixels), 100.0) << "a daylight picture, not a dusk one";

    // The train is what goes when it is taken away: where the two pictures differ.
    std::size_t covered = 0;
    double across = 0.0;
    double contrast = 0.0;
    for (std::size_t i = 0; i < pixels; ++i) {
        const float change = std::abs(LuminanceAt(level, i) - LuminanceAt(without, i));
        if (change > 12.0f) {
            ++covered;
            // Pixels run row by row, so the remainder is the column: in a picture 640 wide, pixel
            // 1000 is in column 360, or 0.56 of the way across.
            across += static_cast<double>(i % static_cast<std::size_t>(level.width));
            contrast += change;
        }
    }
    // Being fatal, this also keeps the divisions by covered below from dividing by zero.
    ASSERT_GT(covered, pixels / 25) << "the train takes up a good part of the picture";
    const double middle = across / static_cast<double>(covered) / level.width;
    EXPECT_GT(middle, 0.35);
    EXPECT_LT(middle, 0.65);
    EXPECT_GT(contrast / static_cast<double>(covered), 40.0)
        << "the train stands out from the ground and the track behind it";
}

TEST_F(LevelOnePicture, ShowsTheDriversHudAtTheTopOverTheLevel) {
    const Ref<GameObject> hud = platform->runtime().Find("Hud Overlay");
    ASSERT_TRUE(hud);
    ASSERT_TRUE(hud->activeInHierarchy());
    const Picture with = Take("with-hud.png");
    hud->SetActive(false);
    const Picture without = Take("without-hud.png");
    ASSERT_EQ(with.width, without.width);

    // The HUD is what goes when it is taken away: lines of text in the upper part of the picture.
    const std::size_t pixels = static_cast<std::size_t>(with.width) * with.height;
    std::size_t changed = 0;
    std::size_t upper = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        if (std::abs(LuminanceAt(with, i) - LuminanceAt(without, i)) > 30.0f) {
            ++changed;
            // Adds one when the pixel's row lies in the top two fifths, rows 0 to 143 of a picture
            // 360 high.
            upper += i / static_cast<std::size_t>(with.width) <
                     static_cast<std::size_t>(with.height) * 2 / 5;
        }
    }
    EXPECT_GT(changed, pixels / 500) << "the HUD's next-stop line is there to read";
    // Strictly more than nine tenths: of 1000 changed pixels, at least 901 must be in the upper
    // part.
    EXPECT_GT(upper, changed * 9 / 10) << "and it sits at the top, clear of the panel";
}

}  // namespace
}  // namespace trainsim::desktop::testing
