// The three views of level 1 as the player sees them under way: chase shows the train in the
// middle seen from behind, cab looks out over the line with nothing of the train before it, side
// shows the train across the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "apps/automation/Builtins.h"
#include "apps/automation/Registry.h"
#include "apps/automation/Runner.h"
#include "apps/automation/ScenarioFile.h"
#include "apps/game/Game.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/runtime/Input.h"
#include "platform/train/RailTrack.h"
#include "tests/platform/desktop/PictureFile.h"
#include "tests/platform/desktop/RunTrainsim.h"
#include "tests/platform/desktop/SmallWindow.h"

namespace trainsim::desktop::testing {
namespace {

const std::filesystem::path kLevelOneUnderWay =
    std::filesystem::path(TRAINSIM_DESKTOP_SCENARIOS) / "level-one-under-way.json";

// Where a picture's pixels show an object: what changes when the object is taken away.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<bool> shown;

    // The share of the pixels in the box (fractions of the picture) that show the object.
    double ShareIn(double left, double top, double right, double bottom) const {
        const int x0 = static_cast<int>(left * width);
        const int x1 = static_cast<int>(right * width);
        const int y0 = static_cast<int>(top * height);
        const int y1 = static_cast<int>(bottom * height);
        std::size_t count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                count += shown[static_cast<std::size_t>(y * width + x)] ? 1 : 0;
            }
        }
        return static_cast<double>(count) / static_cast<double>((x1 - x0) * (y1 - y0));
    }
    // The share of the picture's columns showing the object somewhere from `top` to `bottom`.
    double ColumnsIn(double top, double bottom) const {
        int columns = 0;
        for (int x = 0; x < width; ++x) {
            for (int y = static_cast<int>(top * height); y < static_cast<int>(bottom * height);
                 ++y) {
                if (shown[static_cast<std::size_t>(y * width + x)]) {
                    ++columns;
                    break;
                }
            }
        }
        return static_cast<double>(columns) / width;
    }
};

// How far apart two pictures' colours are at a pixel: the channels' differences summed (the
// track's grey ballast is as bright as the grass beside it, so brightness alone would miss it).
int ColourChange(const Picture& a, const Picture& b, std::size_t pixel) {
    int change = 0;
    for (std::size_t channel = 0; channel < 3; ++channel) {
        change += std::abs(static_cast<int>(a.rgba[pixel * 4 + channel]) -
                           static_cast<int>(b.rgba[pixel * 4 + channel]));
    }
    return change;
}

class LevelOneViews : public ::testing::Test {
protected:
    void SetUp() override {
        OpenGameWindow(platform, game, backend);
        ASSERT_FALSE(HasFatalFailure());

        automation::RegisterBuiltins(registry);
        RegisterGameSteps(registry);
        std::vector<automation::Problem> found;
        auto json = automation::ReadScenarioFile(kLevelOneUnderWay, found);
        ASSERT_TRUE(json.has_value());
        const auto scenario = automation::CheckScenario(*json, registry, platform->types(), found);
        ASSERT_TRUE(found.empty());
        runner =
            std::make_unique<automation::Runner>(*platform, registry, automation::RunnerOptions{});
        ASSERT_TRUE(runner->Boot().ok);
        ASSERT_TRUE(runner->Run(scenario.steps).ok);
    }

    // The camera key, as a player taps it, and a few frames for the picture to settle.
    void PressCamera() {
        Input& input = platform->runtime().input();
        input.QueuePress(action::kCamera);
        ASSERT_TRUE(runner->Frame().ok);
        input.QueueRelease(action::kCamera);
        ASSERT_TRUE(runner->Frames(3).ok);
    }

    Picture Take(const std::string& name) {
        const auto file = FreshDir("level-one-views-" + name) / (name + ".png");
        const Result<void> written = backend->Screenshot(file);
        EXPECT_TRUE(written) << written.error();
        return ReadPng(file).value_or(Picture{});
    }

    GameObject* Find(const std::function<bool(const GameObject&)>& wanted) {
        GameObject* found = nullptr;
        platform->runtime().ForEachObject([&](GameObject& object) {
            if (found == nullptr && object.activeInHierarchy() && wanted(object)) {
                found = &object;
            }
        });
        return found;
    }
    GameObject* Train() {
        return Find([](const GameObject& o) { return o.CompareTag("Train"); });
    }
    GameObject* Track() {
        return Find(
            [](const GameObject& o) { return static_cast<bool>(o.GetComponent<RailTrack>()); });
    }

    // Where `object` shows in the picture `with` of the view, from a second picture without it.
    Mask Showing(const Picture& with, GameObject* object, const std::string& name) {
        EXPECT_NE(object, nullptr) << name;
        if (object == nullptr) {
            return {};
        }
        object->SetActive(false);
        const Picture without = Take(name);
        object->SetActive(true);
        EXPECT_EQ(without.rgba.size(), with.rgba.size()) << name;
        if (without.rgba.size() != with.rgba.size() || with.rgba.empty()) {
            return {};
        }
        const std::size_t pixels = static_cast<std::size_t>(with.width) * with.height;
        Mask mask{with.width, with.height, std::vector<bool>(pixels)};
        for (std::size_t i = 0; i < pixels; ++i) {
            mask.shown[i] = ColourChange(with, without, i) > 36;
        }
        return mask;
    }

    struct Look {
        Mask train;
        Mask track;
    };
    Look LookAt(const std::string& view) {
        const Picture with = Take(view);
        return {Showing(with, Train(), view + "-without-train"),
                Showing(with, Track(), view + "-without-track")};
    }

    automation::Registry registry;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<GameSession> game;
    std::shared_ptr<DesktopBackend> backend;
    std::unique_ptr<automation::Runner> runner;
};

TEST_F(LevelOneViews, ChaseCabAndSideEachShowTheTrainAsFromTheirSeat) {
    const Look chase = LookAt("chase");
    PressCamera();
    const Look cab = LookAt("cab");
    PressCamera();
    const Look side = LookAt("side");
    for (const Look* look : {&chase, &cab, &side}) {
        ASSERT_FALSE(look->train.shown.empty() || look->track.shown.empty());
    }

    // Chase: the train end on, a narrow upright shape in the middle.
    EXPECT_GT(chase.train.ShareIn(0.46, 0.45, 0.54, 0.7), 0.7) << "the train in the middle";
    EXPECT_LT(chase.train.ColumnsIn(0.3, 0.7), 0.35) << "seen from behind, not from its side";

    // Cab: the line ahead from the bottom of the picture to the horizon, no train in the way.
    EXPECT_LT(cab.train.ShareIn(0.0, 0.0, 1.0, 1.0), 0.01) << "nothing of the train before the eye";
    EXPECT_GT(cab.track.ShareIn(0.45, 0.65, 0.55, 0.85), 0.8)
        << "the track runs up from the bottom centre";
    EXPECT_LT(cab.track.ShareIn(0.0, 0.65, 0.2, 0.85), 0.05) << "and not off to the left";
    EXPECT_LT(cab.track.ShareIn(0.8, 0.65, 1.0, 0.85), 0.05) << "nor off to the right";
    EXPECT_GT(cab.track.ShareIn(0.48, 0.45, 0.52, 0.55), 0.3) << "to the middle of the picture";

    // Side: the train across the whole middle of the picture.
    EXPECT_GT(side.train.ColumnsIn(0.4, 0.6), 0.7) << "across the picture";
    EXPECT_GT(side.train.ShareIn(0.2, 0.4, 0.8, 0.6), 0.8) << "filling its middle";
    EXPECT_LT(side.train.ShareIn(0.0, 0.0, 1.0, 0.2), 0.05) << "with sky and scenery above it";
}

}  // namespace
}  // namespace trainsim::desktop::testing
