// When tweens end early: their object switched off or destroyed, a cancel, a missing service.
#include <gtest/gtest.h>

#include "TweenTestSupport.h"

namespace trainsim::tween_test {
namespace {

// A panel with a tweened child button, as the menus are built.
class TweenLifetimeTest : public TweenTest {
protected:
    GameObject& panel = runtime.CreateObject("Panel");
    GameObject& child = runtime.CreateObject("Play", &panel);
    FakeImage& childImage = child.AddComponent<FakeImage>();

    // Starts a grow and a fade on the child and lets a quarter of them run.
    void StartChildTweens() {
        ScaleTo(child, 3.0f, 0.4);
        FadeAlpha(childImage, 0.0f, 0.4);
        runtime.Step(0.1);
        EXPECT_TRUE(IsTweening(child));
    }
};

TEST_F(TweenLifetimeTest, SwitchingOffEndsTheTweensForGood) {
    struct Case {
        const char* name;
        bool switchPanel;  // else the child itself
        int framesOff;     // 0: back on before the next frame
    };
    const Case cases[] = {
        {"child off", false, 3},
        {"panel off", true, 3},
        {"child off and on between frames", false, 0},
        {"panel off and on between frames", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        child.transform().localScale = glm::vec3(1.0f);
        childImage.alpha = 1.0f;
        StartChildTweens();
        const float scaleReached = ScaleOf(child);
        const float alphaReached = childImage.alpha;

        GameObject& switched = c.switchPanel ? panel : child;
        switched.SetActive(false);
        EXPECT_FALSE(IsTweening(child));
        EXPECT_EQ(tweens.ActiveCount(), 0u);
        Steps(c.framesOff, 0.1);
        switched.SetActive(true);
        Steps(5, 0.1);

        EXPECT_EQ(ScaleOf(child), scaleReached);
        EXPECT_EQ(childImage.alpha, alphaReached);
        EXPECT_EQ(tweens.ActiveCount(), 0u);
    }
}

TEST_F(TweenLifetimeTest, SwitchingOffInUpdateStopsTheTweenBeforeItsPhase) {
    StartChildTweens();
    const float reached = ScaleOf(child);
    panel.AddComponent<StartFrom>(StartFrom::Phase::Update, [this] { child.SetActive(false); });
    runtime.Step(0.1);
    EXPECT_EQ(ScaleOf(child), reached);
    EXPECT_FALSE(IsTweening(child));
}

TEST_F(TweenLifetimeTest, DestroyingMidTweenIsSafe) {
    struct Case {
        const char* name;
        bool destroyPanel;  // else the child itself
    };
    const Case cases[] = {{"child destroyed", false}, {"panel destroyed", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& menu = runtime.CreateObject("Menu");
        GameObject& play = runtime.CreateObject("Play", &menu);
        ScaleTo(play, 2.0f, 0.4);
        FadeAlpha(play.AddComponent<FakeImage>(), 0.0f, 0.4);
        runtime.Step(0.1);

        runtime.Destroy(c.destroyPanel ? menu : play);
        Steps(5, 0.1);
        EXPECT_EQ(tweens.ActiveCount(), 0u);
        if (!c.destroyPanel) {
            EXPECT_EQ(menu.ChildCount(), 0u);
            runtime.Destroy(menu);
            runtime.Step(0.1);
        }
    }
    EXPECT_EQ(runtime.log().ErrorCount(), 0u);
}

TEST_F(TweenLifetimeTest, NothingStartsOnAnInactiveObject) {
    panel.SetActive(false);
    ScaleTo(child, 3.0f, 0.2);
    FadeAlpha(childImage, 0.0f, 0.2);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    panel.SetActive(true);
    Steps(3, 0.1);
    EXPECT_EQ(ScaleOf(child), 1.0f);
    EXPECT_EQ(childImage.alpha, 1.0f);
}

TEST_F(TweenLifetimeTest, CancelEndsOnlyThatObjectsTweens) {
    StartChildTweens();
    ScaleTo(button, 2.0f, 0.2);
    const float scaleReached = ScaleOf(child);
    const float alphaReached = childImage.alpha;

    Cancel(child);
    EXPECT_FALSE(IsTweening(child));
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    Steps(3, 0.1);
    EXPECT_EQ(ScaleOf(child), scaleReached);
    EXPECT_EQ(childImage.alpha, alphaReached);
    EXPECT_EQ(ScaleOf(button), 2.0f);

    Cancel(child);  // nothing left to end
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST(TweenServiceTest, CallsNeedTheServiceInTheObjectsRuntime) {
    Runtime runtime;
    GameObject& object = runtime.CreateObject("Lonely");
    auto& image = object.AddComponent<FakeImage>();
    EXPECT_THROW(ScaleTo(object, 2.0f, 0.1), MissingObjectError);
    EXPECT_THROW(FadeAlpha(image, 0.0f, 0.1), MissingObjectError);
    EXPECT_FALSE(IsTweening(object));
    Cancel(object);

    Tweens& tweens = AddTweens(runtime);
    EXPECT_EQ(&AddTweens(runtime), &tweens) << "a second service would run every tween twice";
    ScaleTo(object, 2.0f, 0.1);
    runtime.Step(0.1);
    EXPECT_EQ(object.transform().localScale.x, 2.0f);
}

}  // namespace
}  // namespace trainsim::tween_test
