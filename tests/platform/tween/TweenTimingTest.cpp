// When a tween shows its values: not in the frame it starts, and in step with routine waits.
#include <cmath>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "TweenTestSupport.h"

namespace trainsim::tween_test {
namespace {

using TweenTimingTest = TweenTest;

// Wherever in a frame the tween is started, that frame keeps the start value.
TEST_F(TweenTimingTest, StartFrameKeepsTheStartValue) {
    using Phase = StartFrom::Phase;
    for (const Phase phase : {Phase::Start, Phase::Update, Phase::LateUpdate}) {
        SCOPED_TRACE(static_cast<int>(phase));
        GameObject& object = runtime.CreateObject("Pop");
        auto& starter =
            object.AddComponent<StartFrom>(phase, [&object] { ScaleTo(object, 2.0f, 0.2); });

        runtime.Step(0.1);
        ASSERT_TRUE(starter.done());
        EXPECT_EQ(ScaleOf(object), 1.0f);
        EXPECT_TRUE(IsTweening(object));

        runtime.Step(0.1);
        EXPECT_FLOAT_EQ(ScaleOf(object), 1.0f + 0.9375f);

        runtime.Step(0.1);
        EXPECT_EQ(ScaleOf(object), 2.0f);
        EXPECT_FALSE(IsTweening(object));
        runtime.Destroy(object);
        runtime.Step(0.1);
    }
}

// Pops the object and waits as long as the pop takes, then looks at what it sees.
class PopThenLook : public Behaviour {
public:
    Routine PopAndWait(float target, double seconds) {
        ScaleTo(gameObject(), target, seconds);
        co_await WaitForSeconds(seconds);
        seenScale = transform().localScale;
        stillTweening = IsTweening(gameObject());
    }

    std::optional<glm::vec3> seenScale;
    bool stillTweening = true;
};

TEST_F(TweenTimingTest, EndsInTheSameFrameAsAWaitOfTheSameLengthAndBeforeIt) {
    struct Case {
        const char* name;
        double seconds;
        double firstFrame;  // lets a frame land a few ticks past the end
        double frame;
        float timeScale;
    };
    const Case cases[] = {
        {"whole frames", 0.3, 0.1, 0.1, 1.0f},
        {"sixtieths", 0.35, 1.0 / 60.0, 1.0 / 60.0, 1.0f},
        {"thirtieths over a second", 1.0, 1.0 / 30.0, 1.0 / 30.0, 1.0f},
        {"end two ticks into a frame", 0.2, 0.200000002, 0.1, 1.0f},
        {"slow motion", 0.25, 0.05, 0.05, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.time().SetTimeScale(c.timeScale);
        GameObject& object = runtime.CreateObject("Pulse");
        auto& pulse = object.AddComponent<PopThenLook>();
        pulse.StartRoutine(pulse.PopAndWait(1.5f, c.seconds));

        bool tweeningBeforeLastFrame = false;
        double frame = c.firstFrame;
        for (int i = 0; i < 1000 && !pulse.seenScale; ++i) {
            tweeningBeforeLastFrame = IsTweening(object);
            runtime.Step(frame);
            frame = c.frame;
        }
        ASSERT_TRUE(pulse.seenScale.has_value());
        EXPECT_TRUE(tweeningBeforeLastFrame) << "the tween ended in an earlier frame";
        EXPECT_EQ(*pulse.seenScale, glm::vec3(1.5f)) << "the routine resumed before the target";
        EXPECT_FALSE(pulse.stillTweening);
        runtime.Destroy(object);
        runtime.Step(0.0);
    }
}

// A zero (or nonsense) length shows the target in the next frame, even in a paused game.
TEST_F(TweenTimingTest, NoLengthShowsTheTargetNextFrame) {
    struct Case {
        const char* name;
        double seconds;
        float timeScale;
    };
    const Case cases[] = {
        {"zero", 0.0, 1.0f},
        {"negative", -1.0, 1.0f},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 1.0f},
        {"zero while paused", 0.0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.time().SetTimeScale(c.timeScale);
        GameObject& object = runtime.CreateObject("Snap");
        auto& snapImage = object.AddComponent<FakeImage>();
        object.AddComponent<StartFrom>(StartFrom::Phase::Update, [&] {
            ScaleTo(object, 3.0f, c.seconds);
            FadeAlpha(snapImage, 0.25f, c.seconds);
        });

        runtime.Step(0.1);
        EXPECT_EQ(ScaleOf(object), 1.0f);
        EXPECT_EQ(snapImage.alpha, 1.0f);

        runtime.Step(0.1);
        EXPECT_EQ(ScaleOf(object), 3.0f);
        EXPECT_EQ(snapImage.alpha, 0.25f);
        EXPECT_FALSE(IsTweening(object));
        runtime.Destroy(object);
        runtime.Step(0.1);
    }
}

// Paused, a running tween holds its value; it goes on when the game does.
TEST_F(TweenTimingTest, HoldsWhileTheGameIsPaused) {
    ScaleTo(button, 2.0f, 0.2);
    runtime.Step(0.1);
    runtime.time().SetTimeScale(0.0f);
    Steps(5, 0.1);
    EXPECT_FLOAT_EQ(ScaleOf(button), 1.9375f);
    EXPECT_TRUE(IsTweening(button));
    runtime.time().SetTimeScale(1.0f);
    runtime.Step(0.1);
    EXPECT_EQ(ScaleOf(button), 2.0f);
}

}  // namespace
}  // namespace trainsim::tween_test
