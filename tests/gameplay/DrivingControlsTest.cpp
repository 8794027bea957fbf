// The player's driving actions work the shipped panel as touches on it would: the throttle
// actions step the lever a tenth of its range a press, the brake action holds the brake lever on,
// the axes set a lever to their share, lights and horn press their buttons; a control that
// cannot be touched takes nothing.
#include <gtest/gtest.h>

#include "gameplay/DrivingControls.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/PointerReach.h"
#include "platform/ui/UiSystem.h"
#include "tests/gameplay/LevelTestKit.h"

namespace trainsim::game_test {
namespace {

class DrivingControlsTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        Launch();
        AnswerTheDialogs();
    }
    bool Reachable(const Selectable& control) {
        return PointerReaches(runtime().GetService<UiSystem>(), control);
    }
    // Every driving action and axis, all in one frame (the back key pauses: not that one).
    void EveryAction() {
        for (const std::string_view name :
             {action::kThrottleUp, action::kBrake, action::kLights, action::kHorn}) {
            input().QueuePress(name);
        }
        input().QueueAxis(axis::kThrottle, 1.0f);
        input().QueueAxis(axis::kBrake, 1.0f);
        Step();
    }
    // The throttle, the brake and the lights as they are now.
    std::tuple<float, float, bool> Levers() {
        return {Share(throttle()), Share(brake()), train().LightsOn()};
    }
    Input& input() { return runtime().input(); }
    Slider& throttle() { return *panel().maxSpeedSlider; }
    Slider& brake() { return *panel().brakeSlider; }
    float Share(const Slider& s) const {
        return (s.value - s.minValue) / (s.maxValue - s.minValue);
    }
};

TEST_F(DrivingControlsTest, ThrottlePressesStepTheLeverATenthOfItsRangeEach) {
    TakeTheControls();
    struct Case {
        int up;
        int down;
        float share;  // of the throttle's range, after the presses of one frame
    };
    for (const Case c : {Case{1, 0, 0.1f}, Case{3, 0, 0.4f}, Case{0, 1, 0.3f}, Case{2, 2, 0.3f},
                         Case{0, 9, 0.0f}, Case{20, 0, 1.0f}}) {
        for (int i = 0; i < c.up; ++i) {
            input().QueuePress(action::kThrottleUp);
        }
        for (int i = 0; i < c.down; ++i) {
            input().QueuePress(action::kThrottleDown);
        }
        Step();
        EXPECT_NEAR(Share(throttle()), c.share, 1e-4f) << c.up << " up, " << c.down << " down";
    }
}

TEST_F(DrivingControlsTest, TheBrakeIsFullyOnWhileTheActionIsHeldAndTheAxesSetTheirShare) {
    TakeTheControls();
    input().QueuePress(action::kBrake);
    Steps(3);
    EXPECT_FLOAT_EQ(Share(brake()), 1.0f) << "held";
    input().QueueRelease(action::kBrake);
    Step();
    EXPECT_FLOAT_EQ(Share(brake()), 0.0f) << "let go";

    input().QueueAxis(axis::kBrake, 0.25f);
    input().QueueAxis(axis::kThrottle, 0.5f);
    Step();
    EXPECT_FLOAT_EQ(Share(brake()), 0.25f);
    EXPECT_FLOAT_EQ(Share(throttle()), 0.5f);
    Steps(3);
    EXPECT_FLOAT_EQ(Share(throttle()), 0.5f) << "an axis that does not move leaves its lever";
}

TEST_F(DrivingControlsTest, LightsAndHornPressTheirButtonsOncePerPress) {
    TakeTheControls();
    const bool lightsBefore = train().LightsOn();
    input().QueuePress(action::kLights);
    Steps(3);  // held: still one press
    EXPECT_NE(train().LightsOn(), lightsBefore);
    input().QueueRelease(action::kLights);
    ClearTrace();
    input().QueuePress(action::kHorn);
    Step();
    EXPECT_EQ(Matching(Traced("sound"), {{"op", "play"}}).size(), 1u)
        << "the horn button sounds the horn";
}

TEST_F(DrivingControlsTest, AControlThatCannotBeTouchedTakesNothing) {
    TakeTheControls();
    throttle().interactable = false;
    brake().interactable = false;
    input().QueuePress(action::kThrottleUp);
    input().QueuePress(action::kBrake);
    input().QueueAxis(axis::kThrottle, 1.0f);
    Step();
    EXPECT_FLOAT_EQ(Share(throttle()), 0.0f);
    EXPECT_FLOAT_EQ(Share(brake()), 0.0f);
}

TEST_F(DrivingControlsTest, NothingIsDrivenUnderWhatCoversThePanel) {
    const auto before = Levers();
    EveryAction();
    EXPECT_EQ(Levers(), before) << "under the objective popup";

    TakeTheControls();
    runtime().GetService<Dialogs>().Show({"Exit Game", "Leave?", {{"No", {}}}, {}});
    EveryAction();
    EXPECT_EQ(Levers(), before) << "under a native dialog";
    runtime().GetService<Dialogs>().Press("No");

    AdNetworks& networks = runtime().GetService<AdNetworks>();
    networks.SetAutofill("AdMob", AdKind::interstitial, true);
    Ref<AdMobInterstitial> ad = networks.admob().CreateInterstitial("unit");
    ad->LoadAd({});
    Steps(2);
    ad->Show();
    Step();
    ASSERT_TRUE(networks.Showing().has_value());
    EveryAction();
    EXPECT_EQ(Levers(), before) << "under a full-screen ad";
}

// The pause, level-complete and level-failed screens each cover the panel.
class DrivingUnderAScreen : public DrivingControlsTest,
                            public ::testing::WithParamInterface<void (GameplayHandler::*)()> {};

TEST_P(DrivingUnderAScreen, DrivesNothing) {
    TakeTheControls();
    (gameplay().*GetParam())();
    ASSERT_TRUE(RunUntil([&] { return !Reachable(throttle()); }, 2.0));
    const auto before = Levers();
    EveryAction();
    EXPECT_EQ(Levers(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, DrivingUnderAScreen,
    ::testing::Values(&GameplayHandler::PauseGame, &GameplayHandler::ShowLevelComplete,
                      &GameplayHandler::ShowLevelFailed),
    [](const auto& param) {
        return std::string(std::array{"Pause", "LevelComplete", "LevelFailed"}[param.index]);
    });

}  // namespace
}  // namespace trainsim::game_test
