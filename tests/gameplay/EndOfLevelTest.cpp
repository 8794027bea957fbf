// The end of a level: each sequence once per level end, the unlock of the next level, the
// speed limit, and the pause.
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "platform/prefs/PrefsStore.h"
#include "screens/PauseMenuUIHandler.h"
#include "tests/gameplay/LevelTestKit.h"

namespace trainsim::game_test {
namespace {

// Brings a launched level to its end by setting the handler's flags, calling its Show methods or
// driving the train over the limit, then checks the trace, the game state and the stored prefs.
// The helpers filter the trace, which accumulates, so tests that count its lines clear it after OK
// and before the event under test. The speed tests instead time the failure against the runtime
// clock, from the first frame seen above the limit.
class EndOfLevelTest : public LevelTest {
protected:
    std::vector<Json> Analytics() const { return Traced("analytics"); }
    std::vector<Json> AdRequests(const std::string& call) const {
        return Matching(Traced("placement"), {{"call", call}});
    }
};

TEST_F(EndOfLevelTest, SuccessRunsItsSequenceOnceInTheNextFrame) {
    Launch({}, 4);
    GameConstants::CurrentLevel = 4;
    PressOk();
    ClearTrace();
    // Only the flag is set here; the handler has to notice it by itself within the single frame
    // that follows.
    gameplay().isLevelComplete = true;
    Frame();
    EXPECT_TRUE(gameplay().LevelCompleteMenu->activeInHierarchy());
    EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::LevelComplete);
    EXPECT_EQ(Matching(Traced("sound"), {{"source", "Music"}, {"op", "stop"}}).size(), 1u);
    EXPECT_EQ(Matching(Traced("sound"), {{"source", "LevelCompleteSound"}, {"op", "play"}}).size(),
              1u);
    // The flag stays set through these frames and the direct call comes on top, so the counts
    // below show that neither way in repeats the sequence.
    Frames(60);
    gameplay().ShowLevelComplete();
    Frames(2);
    EXPECT_EQ(AdRequests("AdsManager.ShowGameOverAd").size(), 1u);
    ASSERT_EQ(Analytics().size(), 1u);
    EXPECT_EQ(Analytics()[0].at("name"), "User Completed Level: 4");
}

TEST_F(EndOfLevelTest, FailureRunsOnceOverTheMusicAndClearingBothFlagsAllowsTheNext) {
    Launch();
    PressOk();
    ClearTrace();
    // Two direct calls and then the flag: three triggers for one level end, which must give one
    // state change, one sound and one analytics event.
    gameplay().ShowLevelFailed();
    gameplay().ShowLevelFailed();
    gameplay().isLevelFailed = true;
    Frames(5);
    EXPECT_EQ(StateChangesTo("LevelFailed"), 1);
    EXPECT_TRUE(SoundManager::soundManager->GameMusicAudioSource->isPlaying());
    EXPECT_EQ(Matching(Traced("sound"), {{"source", "LevelFailSound"}, {"op", "play"}}).size(), 1u);
    ASSERT_EQ(Analytics().size(), 1u);
    EXPECT_EQ(Analytics()[0].at("name"), "User Failed Level: 0");
    // A screen button clears both: the next attempt may end again.
    gameplay().isLevelFailed = false;
    gameplay().isLevelComplete = false;
    // The count is cumulative, so this second failure brings it from 1 to 2.
    gameplay().ShowLevelFailed();
    EXPECT_EQ(StateChangesTo("LevelFailed"), 2);
}

// The unlocked values are counts while the level is an index from zero. With 3 stored, index 2 is
// the highest open level and completing it gives 4; completing index 0 leaves 3.
struct UnlockCase {
    std::int32_t stored;  ///< "UnlockedLevel" before
    std::int32_t cached;  ///< GameConstants.TotalLevelsUnlocked
    std::int32_t level;   ///< the level completed
    std::int32_t after;   ///< "UnlockedLevel" after
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UnlockCase.
void PrintTo(const UnlockCase& c, std::ostream* os) {
    *os << "stored " << c.stored << ", cached " << c.cached << ", level " << c.level;
}

class Unlock : public EndOfLevelTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(Unlock, TheHighestUnlockedLevelOpensTheNextUpToTheLast) {
    Launch();
    PressOk();
    const UnlockCase& c = GetParam();
    // Set after Launch, so these values are the ones in place when the level completes, and set
    // separately, so that the stored count and the cache can disagree.
    GameConstants::SavePrefsData(GameConstants::LevelsUnlockedPrefs, c.stored);
    GameConstants::TotalLevelsUnlocked = c.cached;
    GameConstants::CurrentLevel = c.level;
    gameplay().ShowLevelComplete();
    EXPECT_EQ(platform->prefs()->GetInt(GameConstants::LevelsUnlockedPrefs, -1), c.after);
    // Written at once: a second start of the game reads it from the file.
    PrefsStore::Options options;
    options.directory = root / "data";
    // This store shares no memory with the platform's own, so Load can only give what has already
    // reached the disk.
    PrefsStore file(options, [](LogLevel, const std::string&) {});
    file.Load();
    EXPECT_EQ(file.GetInt(GameConstants::LevelsUnlockedPrefs, -1), c.after);
}

// The matching pairs cover the highest open level, a replayed earlier one, the first level, and
// the last with none after it. In the final case a cache of 1 must not hold back the stored 9,
// which still becomes 10.
INSTANTIATE_TEST_SUITE_P(Progress, Unlock,
                         ::testing::Values(UnlockCase{3, 3, 2, 4}, UnlockCase{3, 3, 0, 3},
                                           UnlockCase{1, 1, 0, 2}, UnlockCase{10, 10, 9, 10},
                                           // Played in a row with Next, the cache lags: the stored
                                           // count still stops at the number of levels.
                                           UnlockCase{10, 8, 9, 10}, UnlockCase{9, 1, 8, 10}));

TEST_F(EndOfLevelTest, OneFrameAboveTheLimitFailsThreeSecondsLater) {
    Launch({.limit = 40.0f});
    PressOk();
    train().PlaceAt(300.0f);
    Drive(41.0f, 0.0f);
    ASSERT_TRUE(RunUntil([this] { return panel().speed > 40.0f; }, 30.0));
    const double over = runtime().time().time();
    // Braking in the same frame takes the speed back under the limit long before the failure is
    // due, so the failure must hang on the first crossing and not on the speed three seconds
    // later.
    Drive(0.0f, 1.0f);
    EXPECT_TRUE(panel().SpeedWarning->gameObject().activeSelf());
    ASSERT_TRUE(RunUntil([this] { return gameplay().isLevelFailed; }, 4.0));
    EXPECT_NEAR(runtime().time().time() - over, 3.0, 2 * kFrame);
    EXPECT_LT(panel().speed, 40.0f) << "braked at once, and failed all the same";
    EXPECT_LT(panel().SpeedWarning->color.a, 0.05f) << "faded over two seconds";
}

TEST_F(EndOfLevelTest, TheLimitItselfIsAllowed) {
    Launch({.limit = 40.0f});
    train().PlaceAt(300.0f);
    Drive(40.0f, 0.0f);
    // The condition is never met, so this runs the full 20 s and its result is ignored. At 40 km/h
    // that is at most about 222 m, which leaves the train near 522 m.
    RunUntil([] { return false; }, 20.0);
    // The speed has to settle on the limit without overshooting, since a single frame above it
    // would fail the level.
    EXPECT_FLOAT_EQ(panel().speed, 40.0f);
    EXPECT_FALSE(gameplay().isLevelFailed);
    EXPECT_FALSE(panel().SpeedWarning->gameObject().activeSelf());
}

TEST_F(EndOfLevelTest, TheLimitHoldsBeforeOkAndTheLabelMayShowMph) {
    // The freight train reads in mph; the limit is still tested in km/h.
    Launch({.limit = 40.0f}, 0, 2);
    train().PlaceAt(300.0f);
    // 45 km/h is about 28 mph, so a limit of 40 compared with the mph reading would not fail the
    // level.
    Drive(45.0f, 0.0f);
    ASSERT_TRUE(RunUntil([this] { return gameplay().isLevelFailed; }, 30.0));
    EXPECT_TRUE(Popup()) << "the objective is still shown";
    EXPECT_NE(level().GpButtons->GetComponentInChildren<Text>()->text.find("MPH"),
              std::string::npos);
}

TEST_F(EndOfLevelTest, PausingAsksForThePauseAdEachTimeAndTheCountdownGoesOn) {
    Launch({.time = 60.0f});
    PressOk();
    ClearTrace();
    runtime().input().QueueBackKey();
    Frame();
    EXPECT_TRUE(gameplay().PauseMenu->activeInHierarchy());
    const float left = level().timerScript->time;
    // The back key on an open pause screen pauses again instead of resuming, which is why the
    // previous state below is also LevelPaused.
    runtime().input().QueueBackKey();
    Frames(30);
    EXPECT_EQ(StateChangesTo("LevelPaused"), 2);
    EXPECT_EQ(GameManager::gameManager->PreviousState, GameState::LevelPaused);
    EXPECT_EQ(AdRequests("AdsManager.ShowLevelPauseAd").size(), 2u);
    EXPECT_LT(level().timerScript->time, left) << "the countdown goes on behind the pause";
    gameplay().PauseBtn->Press();
    EXPECT_EQ(StateChangesTo("LevelPaused"), 3);
}

TEST_F(EndOfLevelTest, UnderThePauseTheTrainDrivesOnAndAfterResumeTheLimitStillFails) {
    Launch({.limit = 40.0f});
    PressOk();
    train().PlaceAt(300.0f);
    Drive(30.0f, 0.0f);
    ASSERT_TRUE(RunUntil([this] { return train().SpeedKph() >= 29.9f; }, 10.0));
    gameplay().PauseBtn->Press();
    Frame();
    ASSERT_TRUE(gameplay().PauseMenu->activeInHierarchy());
    ASSERT_EQ(GameManager::gameManager->CurrentState, GameState::LevelPaused);
    // Two seconds under the pause screen: the train runs on at its speed.
    const float from = train().Distance();
    float slowest = train().SpeedKph();
    for (int frame = 0; frame < 120; ++frame) {
        Frame();
        // Keeping the minimum catches a brief slowdown that the speed at the end would hide.
        slowest = std::min(slowest, train().SpeedKph());
    }
    EXPECT_GT(slowest, 29.0f) << "the pause does not stop the train";
    // 30 km/h is 8.33 m/s, so two seconds should cover about 16.7 m, give or take a metre.
    EXPECT_NEAR(train().Distance() - from, 30.0f / 3.6f * 2.0f, 1.0f);
    // Resume leaves the game in the paused state; the panel still drives and the limit holds.
    const Ref<GameObject> pause = gameplay().PauseMenu;
    pause->GetComponent<PauseMenuUIHandler>()->ResumeBtn->Press();
    ASSERT_TRUE(RunUntil([&pause] { return !pause->activeSelf(); }, 2.0));
    ASSERT_EQ(GameManager::gameManager->CurrentState, GameState::LevelPaused);
    Drive(45.0f, 0.0f);
    ASSERT_TRUE(RunUntil([this] { return panel().speed > 40.0f; }, 5.0))
        << "the throttle still reaches the train";
    const double over = runtime().time().time();
    ASSERT_TRUE(RunUntil([this] { return gameplay().isLevelFailed; }, 4.0));
    // The throttle stays at 45 here, so remaining over the limit must not push the deadline back:
    // it is still three seconds from the first crossing.
    EXPECT_NEAR(runtime().time().time() - over, 3.0, 2 * kFrame);
}

}  // namespace
}  // namespace trainsim::game_test
