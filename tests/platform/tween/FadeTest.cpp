// Alpha fades: linear in scaled game time, replaced from the alpha reached, safe to re-enter.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "TweenTestSupport.h"

namespace trainsim::tween_test {
namespace {

using FadeTest = TweenTest;

TEST_F(FadeTest, MovesLinearly) {
    struct Case {
        float from;
        float to;
        double seconds;
        int steps;  // of 0.1 s
        float expected;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 0.4, 2, 0.5f},   // halfway out
        {0.2f, 1.0f, 0.4, 1, 0.4f},   // a quarter of the way in
        {0.0f, 0.8f, 0.5, 4, 0.64f},  // four fifths of the way in
        {0.5f, 0.5f, 0.2, 1, 0.5f},   // already there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " after " << c.steps);
        image.alpha = c.from;
        FadeAlpha(image, c.to, c.seconds);
        Steps(c.steps, 0.1);
        EXPECT_FLOAT_EQ(image.alpha, c.expected);
        Cancel(button);
    }
}

TEST_F(FadeTest, LandsExactlyOnTargetAndEnds) {
    image.alpha = 0.0f;
    FadeAlpha(image, 0.7f, 0.3);
    Steps(3, 0.1);
    EXPECT_EQ(image.alpha, 0.7f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    const int writes = image.writes;
    Steps(3, 0.1);
    EXPECT_EQ(image.writes, writes) << "an ended fade keeps writing";
}

TEST_F(FadeTest, ReplacementStartsFromTheAlphaReached) {
    FadeAlpha(image, 0.0f, 1.0);
    Steps(4, 0.1);
    ASSERT_FLOAT_EQ(image.alpha, 0.6f);

    FadeAlpha(image, 1.0f, 0.4);
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) {
        runtime.Step(0.1);
        seen.push_back(image.alpha);
    }
    EXPECT_FLOAT_EQ(seen[1], 0.8f);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "the fade back never dips";
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_FALSE(IsTweening(button));
}

// Slow motion stretches a fade over more frames; fast forward shortens it.
TEST_F(FadeTest, RunsOnScaledTime) {
    struct Case {
        float timeScale;
        int framesToFinish;  // of 0.1 s for a 0.5 s fade
    };
    const Case cases[] = {{1.0f, 5}, {0.5f, 10}, {2.0f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeScale);
        runtime.time().SetTimeScale(c.timeScale);
        image.alpha = 1.0f;
        FadeAlpha(image, 0.0f, 0.5);
        int frames = 0;
        while (IsTweening(button) && frames < 100) {
            runtime.Step(0.1);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToFinish);
        EXPECT_EQ(image.alpha, 0.0f);
    }
}

TEST_F(FadeTest, RunsBesideAScaleTweenOnTheSameObject) {
    FadeAlpha(image, 0.0f, 0.4);
    ScaleTo(button, 2.0f, 0.2);
    ScaleTo(button, 0.5f, 0.2);  // replaces the scale tween only
    EXPECT_EQ(tweens.ActiveCount(), 2u);
    Steps(2, 0.1);
    EXPECT_EQ(ScaleOf(button), 0.5f);
    EXPECT_FLOAT_EQ(image.alpha, 0.5f);
    EXPECT_TRUE(IsTweening(button));
    Steps(2, 0.1);
    EXPECT_FALSE(IsTweening(button));
}

// A fade-out that hides its panel when it reaches zero, as the game's overlays do.
TEST_F(FadeTest, TargetMaySwitchItsObjectOffFromTheLastAlpha) {
    GameObject& overlay = runtime.CreateObject("Overlay");
    auto& shade = overlay.AddComponent<FakeImage>();
    shade.onAlpha = [](FakeImage& self, float alpha) {
        if (alpha == 0.0f) {
            self.gameObject().SetActive(false);
        }
    };
    FadeAlpha(shade, 0.0f, 0.2);
    ScaleTo(button, 2.0f, 0.2);  // runs after the fade in the same phase

    Steps(2, 0.1);
    EXPECT_FALSE(overlay.activeInHierarchy());
    EXPECT_EQ(shade.alpha, 0.0f);
    EXPECT_EQ(ScaleOf(button), 2.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// A blinking hint: each fade starts the next one from its own last alpha.
TEST_F(FadeTest, TargetMayStartTheNextFadeFromItsLastAlpha) {
    image.onAlpha = [](FakeImage& self, float alpha) {
        if (alpha == 0.0f) {
            FadeAlpha(self, 1.0f, 0.2);
        }
    };
    FadeAlpha(image, 0.0f, 0.2);
    Steps(2, 0.1);
    EXPECT_EQ(image.alpha, 0.0f);
    EXPECT_EQ(tweens.ActiveCount(), 1u);

    runtime.Step(0.1);
    EXPECT_FLOAT_EQ(image.alpha, 0.5f);
    runtime.Step(0.1);
    EXPECT_EQ(image.alpha, 1.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(FadeTest, FailingTargetIsReportedOnceAndTheFrameGoesOn) {
    GameObject& broken = runtime.CreateObject("Broken");
    FadeAlpha(broken.AddComponent<BrokenImage>(), 0.0f, 0.4);
    ScaleTo(button, 2.0f, 0.2);

    Steps(3, 0.1);
    EXPECT_EQ(runtime.log().ErrorCount(), 1u);
    EXPECT_FALSE(IsTweening(broken));
    EXPECT_EQ(ScaleOf(button), 2.0f);
}

}  // namespace
}  // namespace trainsim::tween_test
