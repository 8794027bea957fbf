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
    ASSERT_TRUE(RunUntil([this] { return PanelScale() == 1.0f; }, 1.0));
    EXPECT_NEAR(runtime().time().time() - opened, Popup()->ScaleSpeed, kFrame + 1e-6);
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

TEST_F(PopupTest, ThePulseTopsOutNearOnePointTwoTwoAndRestartsWhereItWasLeft) {
    Start();
    GameObject& button = runtime().CreateObject("Play");
    button.AddComponent<SimpleButtonScaleUIHandler>();
    float top = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
        Frame();
        top = std::max(top, button.transform().localScale.x);
    }
    EXPECT_NEAR(top, 1.0f + 0.25f * (1.0f - std::pow(0.6f, 4.0f)), 0.01f);
    EXPECT_LT(top, SimpleButtonScaleUIHandler::kGrownScale);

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
