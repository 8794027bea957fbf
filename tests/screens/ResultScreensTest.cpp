// The level-complete, level-failed and pause screens: the credit at activation, the count-up,
// the choices carried out as the screen goes, and the level teardown.
#include <fstream>

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "screens/LevelCompleteMenuUIHandler.h"
#include "screens/LevelFailMenuUIHandler.h"
#include "screens/PauseMenuUIHandler.h"
#include "screens/StoreManager.h"
#include "tests/gameplay/LevelTestKit.h"

namespace trainsim::game_test {
namespace {

// Plays a level up to its complete, failed or pause screen, presses a button there and checks
// coins, game state, level index and what is torn down. SetUp leaves every test in a running level
// with its popup dismissed. A press only records the choice for the most part; UntilGone waits for
// the panel to shrink, and one more frame lets the old level go. Tests that loop over cases must
// bring a fresh level up and dismiss its popup before the next case. Wallet, current level and
// game state are shared through static members, so balances are compared with a value read
// beforehand.
class ResultScreensTest : public LevelTest {
protected:
    void SetUp() override {
        Launch();
        PressOk();
        Frame();
    }
    StoreManager& wallet() { return *StoreManager::storeManager; }
    LevelCompleteMenuUIHandler& complete() {
        return *gameplay().LevelCompleteMenu->GetComponent<LevelCompleteMenuUIHandler>();
    }
    LevelFailMenuUIHandler& failed() {
        return *gameplay().LevelFailMenu->GetComponent<LevelFailMenuUIHandler>();
    }
    PauseMenuUIHandler& paused() {
        return *gameplay().PauseMenu->GetComponent<PauseMenuUIHandler>();
    }
    // Frames until `screen` has shrunk away (and, on the way home, gone with its screen).
    void UntilGone(Ref<GameObject> screen) {
        // The reference is tested first because the screen may be destroyed while waiting, and
        // activeSelf() needs a live object. A timeout here ends only this helper, not the test
        // that called it.
        ASSERT_TRUE(RunUntil([&screen] { return !screen || !screen->activeSelf(); }, 2.0));
    }
    std::size_t Overlays() const {
        // Counts every overlay traced so far, including closed ones, so tests compare two counts
        // and do not expect a fixed number.
        return Matching(Traced("resource"), {{"name", "Loading-Screen"}}).size();
    }
};

TEST_F(ResultScreensTest, CompletionCreditsTheFullRewardAtOnceAndCountsUpOnePerFrame) {
    // The level index is 0 here, so this is the reward that will be paid. A small one keeps the
    // count-up to a few frames.
    wallet().RewardPerLevel[0] = 3;
    const std::int32_t before = wallet().GetTotalEarnedCoins();
    gameplay().ShowLevelComplete();
    EXPECT_EQ(wallet().GetTotalEarnedCoins(), before + 3);
    EXPECT_EQ(complete().CurrentEarnedCoins, before + 3);
    std::vector<std::string> coins;
    std::vector<std::string> totals;
    // A text is stored only when it differs from the last one stored, so the lists hold the
    // distinct steps however many frames each stays up. The loop ends once the total label shows
    // the new balance.
    while (totals.empty() || totals.back() != "total coins:\t\t\t" + std::to_string(before + 3)) {
        Frame();
        if (coins.empty() || coins.back() != complete().CoinsEarned->text) {
            coins.push_back(complete().CoinsEarned->text);
        }
        if (totals.empty() || totals.back() != complete().TotalCoinEarned->text) {
            totals.push_back(complete().TotalCoinEarned->text);
        }
        // Bounds the loop by game time, so a count-up that stalls fails the test and does not hang
        // it.
        ASSERT_LT(runtime().time().time(), 60.0);
    }
    // The layout's text first, then one step a frame.
    EXPECT_EQ(coins, (std::vector<std::string>{"coins earned:\t\t0", "coins earned:\t\t1",
                                               "coins earned:\t\t2", "coins earned:\t\t3"}));
    // The total label counts from zero as well, not from the old balance: every number from 0 to
    // before + 3 appears once, which makes before + 4 texts.
    EXPECT_EQ(totals.size(), static_cast<std::size_t>(before + 3 + 1));
}

TEST_F(ResultScreensTest, AFailurePaysAQuarterTruncatedEveryTime) {
    struct Case {
        std::int32_t reward;
        std::int32_t paid;
    };
    // A quarter with the fraction dropped: 10 pays 2, 3 pays 0, 4 pays 1 and 101 pays 25.
    for (const Case c : {Case{10, 2}, Case{3, 0}, Case{4, 1}, Case{101, 25}}) {
        wallet().RewardPerLevel[0] = c.reward;
        // Read again on each pass, since the earlier failures have already added to the balance.
        const std::int32_t before = wallet().GetTotalEarnedCoins();
        gameplay().ShowLevelFailed();
        EXPECT_EQ(wallet().GetTotalEarnedCoins(), before + c.paid) << c.reward;
        // Restart, so that the next failure is a new level end.
        failed().RestartBtn->Press();
        UntilGone(gameplay().LevelFailMenu);
        ASSERT_TRUE(RunUntil([this] { return static_cast<bool>(Popup()); }, 5.0));
        PressOk();
    }
}

TEST_F(ResultScreensTest, NextPlaysTheFollowingLevel) {
    gameplay().ShowLevelComplete();
    Frames(30);
    // Held to watch the old level: the reference turns false once its object is destroyed, while
    // SpawnedLevel moves on to the new one.
    const Ref<GameObject> played = gameplay().SpawnedLevel;
    complete().NextBtn->Press();
    UntilGone(gameplay().LevelCompleteMenu);
    EXPECT_EQ(GameConstants::CurrentLevel, 1);
    Frame();
    EXPECT_FALSE(played) << "the old level is torn down";
    EXPECT_TRUE(gameplay().SpawnedLevel);
    // Spawning the next level does not touch the state, which still names the screen that was
    // left.
    EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::LevelComplete);
}

TEST_F(ResultScreensTest, NextGoesHomeAfterTheLastLevelOrPastTheLevelCount) {
    struct Case {
        std::int32_t level;
        std::int32_t stored;
    };
    // Either condition is enough to go home. Level index 9 is the last one, and a stored count of
    // 11 is past the end even though index 3 has levels after it.
    for (const Case c : {Case{9, 10}, Case{3, 11}}) {
        GameConstants::CurrentLevel = c.level;
        GameConstants::SavePrefsData(GameConstants::LevelsUnlockedPrefs, c.stored);
        // Raising the flag directly is enough: the next frame picks it up and shows the screen.
        gameplay().isLevelComplete = true;
        Frame();
        ASSERT_TRUE(gameplay().LevelCompleteMenu->activeSelf());
        // Written a second time so that the press reads this case's count, whatever completing the
        // level stored in between.
        GameConstants::SavePrefsData(GameConstants::LevelsUnlockedPrefs, c.stored);
        complete().NextBtn->Press();
        UntilGone(gameplay().LevelCompleteMenu);
        EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::MainMenu) << c.level;
        EXPECT_EQ(GameConstants::CurrentLevel, c.level);
        Frame();
        EXPECT_FALSE(MenuHandler::menuHandler->SpawnedGameplay);
        // Back into a level for the next case.
        ASSERT_TRUE(RunUntil([] { return !GameManager::gameManager->isLoading; }, 5.0));
        GameConstants::CurrentLevel = 0;
        MenuHandler::menuHandler->StartGameplay();
        ASSERT_TRUE(RunUntil([this] { return static_cast<bool>(Popup()); }, 10.0));
        PressOk();
    }
}

TEST_F(ResultScreensTest, RestartPlaysTheSameLevelAndKeepsTheState) {
    struct Case {
        const char* screen;
        GameState state;
    };
    for (const Case c :
         {Case{"complete", GameState::LevelComplete}, Case{"failed", GameState::LevelFailed},
          Case{"pause", GameState::LevelPaused}}) {
        const std::string screen = c.screen;
        const Ref<GameObject> played = gameplay().SpawnedLevel;
        Ref<GameObject> shown;
        if (screen == "complete") {
            gameplay().ShowLevelComplete();
            shown = gameplay().LevelCompleteMenu;
            Frame();
            complete().RestartBtn->Press();
        } else if (screen == "failed") {
            gameplay().ShowLevelFailed();
            shown = gameplay().LevelFailMenu;
            Frame();
            failed().RestartBtn->Press();
        } else {
            gameplay().PauseGame();
            shown = gameplay().PauseMenu;
            Frame();
            paused().RestartBtn->Press();
        }
        // Counted after the press but before the panel has shrunk, so the one extra overlay below
        // must come from the screen going away, not from the press.
        const std::size_t overlays = Overlays();
        UntilGone(shown);
        EXPECT_EQ(Overlays(), overlays + 1) << screen;
        Frame();
        EXPECT_FALSE(played) << screen;
        EXPECT_EQ(GameConstants::CurrentLevel, 0);
        EXPECT_EQ(GameManager::gameManager->CurrentState, c.state) << screen;
        // Both flags must be down again, or the new attempt would begin as already ended.
        EXPECT_FALSE(gameplay().isLevelComplete || gameplay().isLevelFailed);
        ASSERT_TRUE(RunUntil([this] { return static_cast<bool>(Popup()); }, 5.0));
        PressOk();
    }
}

TEST_F(ResultScreensTest, HomeHidesTheTrainAtThePressOnResultScreensOnly) {
    gameplay().ShowLevelFailed();
    Frame();
    failed().HomeBtn->Press();
    // No frame runs between the press and these two checks, so the train and the state must change
    // inside the press itself.
    EXPECT_FALSE(level().MyTrain->activeSelf()) << "failed screen: hidden at the press";
    EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::MainMenu);
    UntilGone(gameplay().LevelFailMenu);
    Frame();
    EXPECT_FALSE(MenuHandler::menuHandler->SpawnedGameplay);
    ASSERT_TRUE(MenuHandler::menuHandler->SpawnedMainMenu);
}

TEST_F(ResultScreensTest, HomeFromThePausePutsTwoOverlaysUpAndLeavesTheTrainUntilTheTeardown) {
    gameplay().PauseGame();
    Frame();
    const std::size_t overlays = Overlays();
    paused().HomeBtn->Press();
    EXPECT_TRUE(level().MyTrain->activeSelf());
    UntilGone(gameplay().PauseMenu);
    // A restart adds one overlay, whereas going home from the pause adds two.
    EXPECT_EQ(Overlays(), overlays + 2);
    EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::MainMenu);
    // The first overlay to close clears the flag while the other is still up.
    ASSERT_TRUE(RunUntil([] { return !GameManager::gameManager->isLoading; }, 4.0));
}

TEST_F(ResultScreensTest, ResumeLeavesTheLevelRunningInThePausedState) {
    gameplay().PauseGame();
    Frames(10);
    // Taken while still paused. The timer counts down, so a lower value after resuming shows that
    // time has passed.
    const float left = level().timerScript->time;
    paused().ResumeBtn->Press();
    UntilGone(gameplay().PauseMenu);
    EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::LevelPaused);
    EXPECT_LT(level().timerScript->time, left);
    EXPECT_TRUE(level().timerScript->gameObject().activeSelf());
    EXPECT_FALSE(level().timerScript->stopTimer);
}

TEST_F(ResultScreensTest, TheCountdownRunningOutBehindThePauseAddsTheFailedScreen) {
    // Two seconds remain and the wait allows three, so the failure can only arrive if the
    // countdown keeps running behind the pause screen.
    level().timerScript->time = 2.0f;
    gameplay().PauseGame();
    ASSERT_TRUE(RunUntil([this] { return gameplay().LevelFailMenu->activeSelf(); }, 3.0));
    EXPECT_TRUE(gameplay().PauseMenu->activeSelf());
    EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::LevelFailed);
}

TEST_F(ResultScreensTest, ARestartWithinTheSpeedFailDelayDropsThePendingFailure) {
    train().PlaceAt(300.0f);
    Drive(level().SpeedLimitAllocated + 5.0f, 0.0f);
    // Going over the limit is what starts the delayed failure, so the restart must not be pressed
    // before the panel reads a speed above it.
    ASSERT_TRUE(RunUntil([this] { return panel().speed > level().SpeedLimitAllocated; }, 30.0));
    Drive(0.0f, 1.0f);
    gameplay().PauseGame();
    Frame();
    paused().RestartBtn->Press();
    UntilGone(gameplay().PauseMenu);
    // Past the three seconds of the old panel: the new attempt goes on.
    RunUntil([] { return false; }, 4.0);
    EXPECT_FALSE(gameplay().isLevelFailed);
    // The flag alone could have been raised and cleared again, so the trace is checked for any
    // change to the failed state as well.
    EXPECT_EQ(StateChangesTo("LevelFailed"), 0);
}

TEST_F(ResultScreensTest, ASecondDifferentPressDuringTheScaleOutIsIgnored) {
    gameplay().ShowLevelComplete();
    Frames(30);
    complete().RestartBtn->Press();
    Frame();
    complete().HomeBtn->Press();
    complete().NextBtn->Press();
    // Home on this screen hides the train at the press, so a visible train shows that the second
    // choice was dropped.
    EXPECT_TRUE(level().MyTrain->activeSelf()) << "home was not taken";
    UntilGone(gameplay().LevelCompleteMenu);
    // The accepted choice is cleared too once carried out, so the screen can take a new one the
    // next time it opens.
    EXPECT_FALSE(complete().isHome || complete().isNext || complete().isRestart);
    EXPECT_EQ(GameConstants::CurrentLevel, 0);
    Frame();
    EXPECT_TRUE(MenuHandler::menuHandler->SpawnedGameplay);
}

TEST_F(ResultScreensTest, LeavingDuringTheCountUpKeepsTheCoins) {
    wallet().RewardPerLevel[0] = 500;
    const std::int32_t before = wallet().GetTotalEarnedCoins();
    gameplay().ShowLevelComplete();
    // At one coin a frame, 40 frames show only a small part of the 500. The balance must still
    // hold them all, because the credit does not wait for the labels.
    Frames(40);
    complete().RestartBtn->Press();
    UntilGone(gameplay().LevelCompleteMenu);
    EXPECT_EQ(wallet().GetTotalEarnedCoins(), before + 500);
}

}  // namespace
}  // namespace trainsim::game_test

namespace trainsim::game_test {
namespace {

// Pauses a level whose objective has not been shown yet and leaves it by each of two buttons. It
// has no SetUp of its own, because the level file must be replaced before the game starts. Each
// pass launches a whole game and tears it down again.
class EarlyPause : public LevelTest {
protected:
    static Ref<GameObject> Menu(const Ref<GameObject>& screen, const char* button) {
        return screen->FindChild(std::string("Panel/") + button);
    }
};

TEST_F(EarlyPause, LeavingALevelBeforeItsObjectiveTearsDownWhatThereIs) {
    for (const char* choice : {"Restart", "Home"}) {
        CopyAssets();
        // The level is written over the copied assets, so the copy has to come first and the game
        // has to start afterwards. The temporary stream closes at the end of this statement, which
        // completes the file before it is read.
        std::ofstream(assets / "levels" / "Level1.json") << TestLevelJson({}).dump();
        StartInGameScene();
        ASSERT_TRUE(RunUntil([] { return !GameManager::gameManager->isLoading; }, 4.0));
        MenuHandler::menuHandler->StartGameplay();
        Frames(2);
        // Behind the launch overlay: no panel and no train yet.
        ASSERT_FALSE(level().MyTrain);
        gameplay().PauseGame();
        Frame();
        const Ref<GameObject> pause = gameplay().PauseMenu;
        Menu(pause, choice)->GetComponent<Button>()->Press();
        // The menu may be destroyed on the way home and merely hidden on a restart, so either
        // counts as gone.
        ASSERT_TRUE(RunUntil([&pause] { return !pause || !pause->activeSelf(); }, 2.0));
        Frame();
        // The message is built only when the check fails, so front() is called only on a list that
        // has an entry.
        EXPECT_TRUE(Logged(LogLevel::Error).empty())
            << choice << ": " << Logged(LogLevel::Error).front();
        // The session and the platform are released before their folder is deleted. An empty root
        // is then put back for the next choice.
        session.reset();
        platform.reset();
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
}

}  // namespace
}  // namespace trainsim::game_test
