// The message popup and the button pulse: pop-in, OK in a level and in the menus, and the
// pulse that never quite reaches its grown scale.
#include "core/GameManager.h"
#include "screens/DialougPopupHandler.h"
#include "screens/SimpleButtonScaleUIHandler.h"
#include "tests/gameplay/LevelTestKit.h"

namespace trainsim::game_test {
namespace {

class PopupTest : public LevelTest {
protected:
    float PanelScale() { return Popup()->DialougRef->transform().localScale.x; }
};

TEST_F(PopupTest, ThePanelGrowsOverScaleSpeedShowingHeadingAndMessage) {
    StartInGameScene();
    GameManager::gameManager->CreateDialoug("Not Enough Coins", "You need 500 coins.");
    ASSERT_TRUE(Popup());
    EXPECT_EQ(Popup()->HeadingText->text, "Not Enough Coins");
    EXPECT_EQ(Popup()->MessageText->text, "You need 500 coins.");
    EXPECT_EQ(PanelScale(), 0.0f);
    const double opened = runtime().time().time();
    // It only ever grows, never past its full size, and ends exactly there.
    float last = PanelScale();
    ASSERT_TRUE(RunUntil(
        [&] {
            EXPECT_GE(PanelScale(), last);
            EXPECT_LE(PanelScale(), 1.0f);
            last = PanelScale();
            return last == 1.0f;
        },
        1.0));
    EXPECT_NEAR(runtime().time().time() - opened, Popup()->ScaleSpeed, kFrame + 1e-6);
    Frames(30);
    EXPECT_EQ(PanelScale(), 1.0f) << "and stays";
}

TEST_F(PopupTest, OkInTheMenusOnlyClosesThePopup) {
    StartInGameScene();
    GameManager::gameManager->CreateDialoug("Not Enough Coins", "Watch a video for coins.");
    Frames(30);
    const Ref<DialougPopupHandler> popup = Popup();
    ClearTrace();
    popup->OkBtn->Press();
    EXPECT_EQ(Matching(Traced("sound"), {{"source", "ButtonSound"}, {"op", "play"}}).size(), 1u);
    EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::MainMenu);
    ASSERT_TRUE(RunUntil([&popup] { return !popup; }, 1.0));
}

TEST_F(PopupTest, OkTwiceEndsThePopupAsOnceWould) {
    Launch();
    const Ref<DialougPopupHandler> popup = Popup();
    const float speed = popup->ScaleSpeed;
    PressOk();
    const double pressed = runtime().time().time();
    Frame();
    popup->OkBtn->Press();
    ASSERT_TRUE(RunUntil([&popup] { return !popup; }, 2.0));
    EXPECT_NEAR(runtime().time().time() - pressed, speed, 2 * kFrame);
    EXPECT_TRUE(level().timerScript->gameObject().activeInHierarchy());
}

TEST_F(PopupTest, ThePulseGrowsMostOfTheWayShrinksBackToRestAndRepeats) {
    using Pulse = SimpleButtonScaleUIHandler;
    Start();
    GameObject& button = runtime().CreateObject("Play");
    button.AddComponent<Pulse>();
    std::vector<float> scale;
    for (int frame = 0; frame < 150; ++frame) {
        Frame();
        scale.push_back(button.transform().localScale.x);
    }
    // Each cycle rises to one top and falls back to rest: the turns alternate.
    std::vector<std::size_t> tops;
    std::vector<std::size_t> bottoms;
    for (std::size_t i = 1; i + 1 < scale.size(); ++i) {
        if (scale[i] > scale[i - 1] && scale[i] >= scale[i + 1]) {
            tops.push_back(i);
        } else if (scale[i] < scale[i - 1] && scale[i] <= scale[i + 1]) {
            bottoms.push_back(i);
        }
    }
    ASSERT_GE(tops.size(), 3u);
    const double period = Pulse::kGrowWait + Pulse::kShrinkWait;
    for (std::size_t t = 0; t < tops.size(); ++t) {
        const float top = scale[tops[t]];
        // The shrink takes over before the grow ends, late in an ease that slows as it goes:
        // most of the way up, never all of it.
        EXPECT_GT(top, Pulse::kRestScale + 0.75f * (Pulse::kGrownScale - Pulse::kRestScale));
        EXPECT_LT(top, Pulse::kGrownScale);
        EXPECT_NEAR(top, scale[tops[0]], 1e-3f) << "every top the same";
        if (t > 0) {
            EXPECT_NEAR(static_cast<double>(tops[t] - tops[t - 1]) * kFrame, period, kFrame + 1e-9);
        }
    }
    for (const std::size_t bottom : bottoms) {
        EXPECT_NEAR(scale[bottom], Pulse::kRestScale, 1e-4f) << "back to rest between tops";
    }
    for (const float s : scale) {
        EXPECT_GE(s, Pulse::kRestScale - 1e-4f);
    }

    // Switched off and on again, it holds where it was and then grows afresh from there.
    Frames(3);
    button.SetActive(false);
    const float left = button.transform().localScale.x;
    Frames(30);
    EXPECT_EQ(button.transform().localScale.x, left) << "stopped where it was";
    button.SetActive(true);
    Frame();
    EXPECT_GT(button.transform().localScale.x, left) << "a fresh grow from there";
}

}  // namespace
}  // namespace trainsim::game_test
