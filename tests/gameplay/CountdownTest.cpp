// The countdown: time follows the frames once OK is pressed, the label turns red under 10 s
// and stays red, and at half a second left the level fails once.
#include "core/GameManager.h"
#include "screens/LevelFailMenuUIHandler.h"
#include "tests/gameplay/LevelTestKit.h"

namespace trainsim::game_test {
namespace {

class CountdownTest : public LevelTest {};

TEST_F(CountdownTest, NothingMovesUntilOk) {
    Launch({.time = 30.0f});
    Frames(120);
    EXPECT_FLOAT_EQ(level().timerScript->time, 30.0f);
    PressOk();
    Frames(60);
    // One frame is subtracted in each of the 61 cycles so far (the first one at OK).
    EXPECT_NEAR(level().timerScript->time, 30.0f - 61 * kFrame, 1e-3);
}

TEST_F(CountdownTest, TheLabelTurnsRedUnderTenSecondsAndStaysRed) {
    Launch({.time = 12.0f});
    PressOk();
    const Color white = gameplay().timerText->color;
    ASSERT_NE(white, Color::Red());
    ASSERT_TRUE(RunUntil([this] { return level().timerScript->time < 10.5f; }, 5.0));
    EXPECT_EQ(gameplay().timerText->color, white);
    ASSERT_TRUE(RunUntil([this] { return level().timerScript->time < 9.95f; }, 1.0));
    Frame();
    EXPECT_EQ(gameplay().timerText->color, Color::Red());
    // Frames until `done`, counting those in which the label is not red.
    int notRed = 0;
    const auto redUntil = [this, &notRed](const std::function<bool()>& done, double seconds) {
        return RunUntil(
            [&] {
                notRed += gameplay().timerText->color == Color::Red() ? 0 : 1;
                return done();
            },
            seconds);
    };
    ASSERT_TRUE(redUntil([this] { return level().timerScript->time < 3.0f; }, 8.0));
    EXPECT_EQ(notRed, 0) << "red every frame on to the last seconds";
    // Nothing sets it back, not even a fresh attempt on the same screen.
    ASSERT_TRUE(redUntil([this] { return gameplay().LevelFailMenu->activeSelf(); }, 3.0));
    Frame();
    gameplay().LevelFailMenu->GetComponent<LevelFailMenuUIHandler>()->RestartBtn->Press();
    ASSERT_TRUE(redUntil([this] { return static_cast<bool>(Popup()); }, 5.0));
    ASSERT_FLOAT_EQ(level().timerScript->time, 12.0f) << "a fresh countdown";
    PressOk();
    ASSERT_TRUE(redUntil([this] { return level().timerScript->time < 11.0f; }, 2.0));
    EXPECT_EQ(notRed, 0) << "red through the restart and the fresh countdown's first second";
    EXPECT_NE(gameplay().timerText->text.find("00:11"), std::string::npos)
        << gameplay().timerText->text;
}

TEST_F(CountdownTest, ExpiryFailsTheLevelOnceAndSwitchesTheCountdownOff) {
    Launch({.time = 3.0f});
    PressOk();
    ASSERT_TRUE(RunUntil([this] { return gameplay().isLevelFailed; }, 4.0));
    EXPECT_LE(level().timerScript->time, TimerScript::kExpiresAt);
    EXPECT_GT(level().timerScript->time, TimerScript::kExpiresAt - 2 * kFrame);
    EXPECT_TRUE(level().timerScript->stopTimer);
    EXPECT_FALSE(level().timerScript->gameObject().activeSelf());
    EXPECT_TRUE(gameplay().LevelFailMenu->activeInHierarchy());
    const std::string last = gameplay().timerText->text;
    Frames(120);
    EXPECT_EQ(StateChangesTo("LevelFailed"), 1);
    EXPECT_EQ(gameplay().timerText->text, last);
}

TEST_F(CountdownTest, ExpiryBehindTheCompleteScreenAddsTheFailedScreen) {
    Launch({.time = 3.0f});
    PressOk();
    gameplay().isLevelComplete = true;
    Frame();
    ASSERT_TRUE(gameplay().LevelCompleteMenu->activeInHierarchy());
    ASSERT_TRUE(RunUntil([this] { return gameplay().LevelFailMenu->activeInHierarchy(); }, 4.0));
    EXPECT_TRUE(gameplay().LevelCompleteMenu->activeInHierarchy());
    EXPECT_EQ(StateChangesTo("LevelComplete"), 1);
    EXPECT_EQ(StateChangesTo("LevelFailed"), 1);
}

TEST_F(CountdownTest, ASecondActivationDoesNotStartASecondCountdown) {
    Launch({.time = 30.0f});
    PressOk();
    gameplay().displayTimerScript();
    Frames(60);
    EXPECT_NEAR(level().timerScript->time, 30.0f - 61 * kFrame, 1e-3);
}

}  // namespace
}  // namespace trainsim::game_test
