// The player's driving actions work the shipped panel as touches on it would: the throttle
// actions step the lever a tenth of its range a press, the brake action holds the brake lever on,
// the axes set a lever to their share, lights and horn press their buttons; a control that
// cannot be touched takes nothing.
#include <gtest/gtest.h>

#include "gameplay/DrivingControls.h"
#include "tests/gameplay/LevelTestKit.h"

namespace trainsim::game_test {
namespace {

class DrivingControlsTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        Launch();
        PressOk();
        Steps(5);
    }
    Input& input() { return runtime().input(); }
    Slider& throttle() { return *panel().maxSpeedSlider; }
    Slider& brake() { return *panel().brakeSlider; }
    float Share(const Slider& s) const {
        return (s.value - s.minValue) / (s.maxValue - s.minValue);
    }
};

TEST_F(DrivingControlsTest, ThrottlePressesStepTheLeverATenthOfItsRangeEach) {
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
    throttle().interactable = false;
    brake().interactable = false;
    input().QueuePress(action::kThrottleUp);
    input().QueuePress(action::kBrake);
    input().QueueAxis(axis::kThrottle, 1.0f);
    Step();
    EXPECT_FLOAT_EQ(Share(throttle()), 0.0f);
    EXPECT_FLOAT_EQ(Share(brake()), 0.0f);
}

}  // namespace
}  // namespace trainsim::game_test
