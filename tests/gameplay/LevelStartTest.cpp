// The level start: scenery by parity, the objective after the overlay or the cut-scene, the
// panel and the train spawned with the popup, and what OK hands to the level.
#include <fstream>

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "platform/camera/FollowCamera.h"
#include "platform/runtime/Assets.h"
#include "tests/gameplay/LevelTestKit.h"

namespace trainsim::game_test {
namespace {

class LevelStartTest : public LevelTest {};

// Goes through the steps of Launch by hand, because Launch returns only once the popup is up and
// this test has to watch the frames before that.
TEST_F(LevelStartTest, TheObjectiveComesAsTheOverlayCloses) {
    CopyAssets();
    // The temporary stream closes at the end of this statement, so the level is completely on disk
    // before the game starts.
    std::ofstream(assets / "levels" / "Level1.json") << TestLevelJson({}).dump();
    StartInGameScene();
    // The game's opening load has to be over first; otherwise the isLoading check after
    // StartGameplay could be met by that load instead of the level's.
    ASSERT_TRUE(RunUntil([] { return !GameManager::gameManager->isLoading; }, 4.0));
    MenuHandler::menuHandler->StartGameplay();
    ASSERT_TRUE(GameManager::gameManager->isLoading);
    // The popup is looked for before the next frame runs, so the loop ends right after the frame
    // that cleared the flag. No further frame runs before the checks below, which therefore see
    // that same frame.
    while (GameManager::gameManager->isLoading) {
        EXPECT_FALSE(Popup()) << "no objective while the overlay is up";
        Frame();
    }
    // The overlay began waiting first: it closes first in the frame, and the level goes on.
    EXPECT_TRUE(GameConstants::isInGameplay);
    ASSERT_TRUE(Popup());
    EXPECT_EQ(Popup()->HeadingText->text, "Level Objective");
    EXPECT_EQ(Popup()->MessageText->text, level().PrimaryObjectives);
    // The train and the panel come in the same frame, behind the popup.
    ASSERT_TRUE(level().MyTrain);
    ASSERT_TRUE(level().GpButtons);
    // MyTrainCam sits somewhere inside the spawned train, so its root object is compared with the
    // train, by name.
    EXPECT_EQ(level().MyTrainCam->gameObject().Root().name(), level().MyTrain->name());
    EXPECT_EQ(FollowCamera::Main(runtime())->target, level().MyTrain);
    // The timer is already loaded with the level's time but its object stays inactive, so nothing
    // counts down while the player reads the objective.
    EXPECT_FALSE(level().timerScript->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(level().timerScript->time, level().timeAloted);
}

TEST_F(LevelStartTest, OkHandsTheLabelsToTheLevelAndStartsTheCountdown) {
    Launch({.limit = 55.5f, .time = 90.0f});
    const std::string before = gameplay().timerText->text;
    PressOk();
    EXPECT_EQ(gameplay().SpeedLimiterText->text, "Speed Limit: 55.5");
    EXPECT_EQ(level().timerScript->timerText, gameplay().timerText);
    EXPECT_TRUE(level().timerScript->gameObject().activeInHierarchy());
    // PressOk runs no frame, so the label still holds its old text here. The next frame takes far
    // less than half a second off the 90 s, and rounding keeps the label at 01:30 where truncation
    // would show 01:29.
    EXPECT_EQ(gameplay().timerText->text, before) << "written one cycle later";
    Frame();
    EXPECT_EQ(gameplay().timerText->text, "Time Left: 01:30");
}

TEST_F(LevelStartTest, ASecondObjectiveChangesNothingInTheCountdown) {
    Launch({.time = 100.0f});
    PressOk();
    Frames(30);
    // No frame runs between this reading and the comparison below, so a difference could only come
    // from the second popup or its OK, for example by setting the time back to 100 s.
    const float left = level().timerScript->time;
    level().ShowSecondaryObjectives(0);
    ASSERT_TRUE(Popup());
    EXPECT_EQ(Popup()->MessageText->text, "The finish is ahead.");
    PressOk();
    EXPECT_FLOAT_EQ(level().timerScript->time, left);
    EXPECT_TRUE(level().timerScript->gameObject().activeInHierarchy());
}

// With a cut-scene the delay alone decides when the objective appears: the popup is up about 1 s
// after the launch, while isLoading is still set. Without one it waits for the overlay to close.
TEST_F(LevelStartTest, TheCutSceneShowsTheObjectiveAfterItsDelayEvenBehindTheOverlay) {
    CopyAssets();
    std::ofstream(assets / "levels" / "Level1.json")
        << TestLevelJson({.cutScene = true, .cutSceneDelay = 1.0f}).dump();
    StartInGameScene();
    ASSERT_TRUE(RunUntil([] { return !GameManager::gameManager->isLoading; }, 4.0));
    MenuHandler::menuHandler->StartGameplay();
    const double launched = runtime().time().time();
    ASSERT_TRUE(RunUntil([this] { return static_cast<bool>(Popup()); }, 3.0));
    EXPECT_NEAR(runtime().time().time() - launched, 1.0, 2 * kFrame);
    EXPECT_TRUE(GameManager::gameManager->isLoading) << "the overlay is still up";
    // Banner starts active in the test level, and the cut-scene's end event calls SetActive with
    // false on it, so finding it inactive shows that the event ran.
    EXPECT_FALSE(runtime().Find("Test Level/Banner")->activeSelf()) << "the end event ran";
}

TEST_F(LevelStartTest, TheSceneryIsGreenOnEvenLevelsAndSnowOnOddOnes) {
    // The indices count from zero, so index 0 is Level1.json and is green, while indices 1 and 9
    // are snow.
    for (const int index : {0, 1, 9}) {
        LaunchShipped(index);
        const MenuHandler& host = *MenuHandler::menuHandler;
        const bool green = index % 2 == 0;
        EXPECT_EQ(host.Palms->mainTexture, green ? host.GreenPalms : host.WhitePalms) << index;
        EXPECT_EQ(host.Terrain->mainTexture, green ? host.GreenSurface : host.SnowSurface);
        EXPECT_EQ(host.Mountains->mainTexture, green ? host.GreenMountains : host.SnowMountains);
        EXPECT_EQ(host.Rocks->mainTexture, green ? host.GreenRocks : host.SnowRocks);
        // LaunchShipped starts a game of its own on the next pass, so the current one is taken
        // down first, the session before the platform.
        session.reset();
        platform.reset();
    }
}

}  // namespace
}  // namespace trainsim::game_test
