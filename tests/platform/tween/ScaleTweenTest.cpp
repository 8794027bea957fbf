// Scale tweens: the quartic ease-out curve, the exact landing, and one tween replacing another.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "TweenTestSupport.h"

namespace trainsim::tween_test {
namespace {

using ScaleTweenTest = TweenTest;

// Share of the way from start to target after a quarter, half and three quarters of the time.
TEST_F(ScaleTweenTest, FollowsQuarticEaseOut) {
    struct Case {
        int steps;  // of 0.1 s in a 0.4 s tween
        float shareOfTheWay;
    };
    const Case cases[] = {{1, 0.68359375f}, {2, 0.9375f}, {3, 0.99609375f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        button.transform().localScale = glm::vec3(1.0f);
        ScaleTo(button, 3.0f, 0.4);
        Steps(c.steps, 0.1);
        EXPECT_FLOAT_EQ(ScaleOf(button), 1.0f + 2.0f * c.shareOfTheWay);
        EXPECT_TRUE(IsTweening(button));
        Cancel(button);
    }
}

TEST_F(ScaleTweenTest, AtHalfTimeWithOddFrameLengthIsFifteenSixteenthsThere) {
    // 1/60 s frames do not land on whole ticks; thirty of them still make half of one second.
    ScaleTo(button, 0.5f, 1.0);
    Steps(30, 1.0 / 60.0);
    EXPECT_NEAR(ScaleOf(button), 1.0f - 0.5f * 0.9375f, 1e-5f);
}

TEST_F(ScaleTweenTest, EachAxisGoesFromItsOwnStart) {
    button.transform().localScale = glm::vec3(1.0f, 2.0f, 0.5f);
    ScaleTo(button, 3.0f, 0.2);
    runtime.Step(0.1);
    const glm::vec3 scale = button.transform().localScale;
    EXPECT_FLOAT_EQ(scale.x, 1.0f + 2.0f * 0.9375f);
    EXPECT_FLOAT_EQ(scale.y, 2.0f + 1.0f * 0.9375f);
    EXPECT_FLOAT_EQ(scale.z, 0.5f + 2.5f * 0.9375f);
    runtime.Step(0.1);
    EXPECT_EQ(button.transform().localScale, glm::vec3(3.0f));
}

TEST_F(ScaleTweenTest, LandsExactlyOnTargetThenLeavesTheScaleAlone) {
    // The last frame shows the target itself, not a value computed close to it.
    ScaleTo(button, 1.1f, 0.7);
    Steps(6, 0.1);
    EXPECT_TRUE(IsTweening(button));
    EXPECT_NE(ScaleOf(button), 1.1f);

    runtime.Step(0.1);
    EXPECT_EQ(button.transform().localScale, glm::vec3(1.1f));
    EXPECT_FALSE(IsTweening(button));
    EXPECT_EQ(tweens.ActiveCount(), 0u);

    // The game owns the scale again.
    button.transform().localScale = glm::vec3(4.0f);
    Steps(3, 0.1);
    EXPECT_EQ(ScaleOf(button), 4.0f);
}

// A press grows the button; a release 0.1 s later shrinks it back from wherever it got to.
TEST_F(ScaleTweenTest, ReplacementStartsFromTheScaleReached) {
    const double dt = 0.025;
    ScaleTo(button, 1.25f, 0.25);
    Steps(4, dt);
    const float reached = 1.0f + 0.25f * (1.0f - 0.6f * 0.6f * 0.6f * 0.6f);
    ASSERT_NEAR(ScaleOf(button), 1.2176f, 1e-6f);

    ScaleTo(button, 1.0f, 0.25);
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    std::vector<float> shrink;
    for (int i = 0; i < 10; ++i) {
        runtime.Step(dt);
        shrink.push_back(ScaleOf(button));
    }
    EXPECT_FLOAT_EQ(shrink[4], reached + (1.0f - reached) * 0.9375f);  // half of the shrink
    EXPECT_TRUE(std::is_sorted(shrink.rbegin(), shrink.rend())) << "the shrink never grows";
    EXPECT_LT(*std::max_element(shrink.begin(), shrink.end()), 1.25f);
    EXPECT_EQ(shrink.back(), 1.0f);
    EXPECT_FALSE(IsTweening(button));
}

TEST_F(ScaleTweenTest, ReplacementBeforeAnyFrameStartsFromTheOriginalScale) {
    ScaleTo(button, 5.0f, 1.0);
    ScaleTo(button, 2.0f, 0.2);
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    runtime.Step(0.1);
    EXPECT_FLOAT_EQ(ScaleOf(button), 1.0f + 1.0f * 0.9375f);
}

TEST_F(ScaleTweenTest, TweensOnDifferentObjectsRunSideBySide) {
    GameObject& other = runtime.CreateObject("Other");
    ScaleTo(button, 2.0f, 0.2);
    ScaleTo(other, 0.0f, 0.4);
    EXPECT_EQ(tweens.ActiveCount(), 2u);
    Steps(2, 0.1);
    EXPECT_EQ(ScaleOf(button), 2.0f);
    EXPECT_FLOAT_EQ(ScaleOf(other), 1.0f - 0.9375f);
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    EXPECT_TRUE(IsTweening(other));
}

// What a window asks to know whether only scales move: the scaled objects while they run, and
// whether a fade runs beside them.
TEST_F(ScaleTweenTest, TheScaledObjectsAndAnyFadeAreKnownWhileTheyRun) {
    GameObject& other = runtime.CreateObject("Other");
    ScaleTo(button, 2.0f, 0.2);
    ScaleTo(other, 0.5f, 0.4);
    ScaleTo(button, 1.5f, 0.2);  // replaces the first: still one entry for the button
    std::vector<Ref<GameObject>> scaling = tweens.ScalingObjects();
    ASSERT_EQ(scaling.size(), 2u);
    EXPECT_EQ(scaling[0].Get(), &button);
    EXPECT_EQ(scaling[1].Get(), &other);
    EXPECT_FALSE(tweens.Fading());

    FadeAlpha(image, 0.0f, 0.1);
    EXPECT_TRUE(tweens.Fading());
    EXPECT_EQ(tweens.ScalingObjects().size(), 2u) << "a fade is no scale tween";
    Steps(3, 0.1);
    EXPECT_FALSE(tweens.Fading());
    scaling = tweens.ScalingObjects();
    ASSERT_EQ(scaling.size(), 1u) << "the button's tween is over";
    EXPECT_EQ(scaling[0].Get(), &other);
    Steps(2, 0.1);
    EXPECT_TRUE(tweens.ScalingObjects().empty());
}

}  // namespace
}  // namespace trainsim::tween_test
