// What each button of the level-complete, level-failed and pause screens does at the press,
// before the panel has shrunk: the click sound, whether the train goes, the game state, and
// the level's result flags.
#include "core/GameManager.h"
#include "screens/LevelCompleteMenuUIHandler.h"
#include "tests/gameplay/LevelTestKit.h"

namespace trainsim::game_test {
namespace {

enum class Screen { Complete, Failed, Pause };

struct PressCase {
    Screen screen;
    const char* button;
    bool trainHides;
    bool goesHome;       ///< the state turns to the main menu at the press
    bool clearsResults;  ///< the level may end again
};

void PrintTo(const PressCase& c, std::ostream* os) {
    constexpr const char* kNames[] = {"complete", "failed", "pause"};
    *os << kNames[static_cast<int>(c.screen)] << " " << c.button;
}

class AtThePress : public LevelTest, public ::testing::WithParamInterface<PressCase> {
protected:
    void SetUp() override {
        Launch();
        PressOk();
        Frame();
    }

    Ref<GameObject> Show(Screen screen) {
        switch (screen) {
            case Screen::Complete:
                gameplay().ShowLevelComplete();
                return gameplay().LevelCompleteMenu;
            case Screen::Failed:
                gameplay().ShowLevelFailed();
                return gameplay().LevelFailMenu;
            case Screen::Pause:
                gameplay().PauseGame();
                return gameplay().PauseMenu;
        }
        return {};
    }

    std::size_t Clicks() const {
        return Matching(Traced("sound"), {{"op", "play"}, {"clip", "ButtonClick"}}).size();
    }
};

TEST_P(AtThePress, DoesWhatItsScreenSaysBeforeThePanelShrinks) {
    const PressCase& c = GetParam();
    const Ref<GameObject> screen = Show(c.screen);
    Frames(30);  // the panel is in
    if (c.screen == Screen::Pause) {
        gameplay().isLevelFailed = true;  // as when the countdown runs out behind the pause
    }
    const GameState before = GameManager::gameManager->CurrentState;
    const std::size_t clicks = Clicks();

    screen->FindChild(std::string("Panel/") + c.button)->GetComponent<Button>()->Press();

    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_EQ(!level().MyTrain->activeSelf(), c.trainHides);
    EXPECT_EQ(GameManager::gameManager->CurrentState, c.goesHome ? GameState::MainMenu : before);
    EXPECT_EQ(gameplay().isLevelComplete || gameplay().isLevelFailed, !c.clearsResults);
    EXPECT_TRUE(screen->activeSelf()) << "the choice waits for the panel to shrink";
}

INSTANTIATE_TEST_SUITE_P(EveryButton, AtThePress,
                         ::testing::Values(PressCase{Screen::Complete, "Next", false, false, true},
                                           PressCase{Screen::Complete, "Restart", false, false,
                                                     true},
                                           PressCase{Screen::Complete, "Home", true, true, true},
                                           PressCase{Screen::Failed, "Restart", true, false, true},
                                           PressCase{Screen::Failed, "Home", true, true, true},
                                           PressCase{Screen::Pause, "Resume", false, false, false},
                                           PressCase{Screen::Pause, "Restart", false, false, true},
                                           PressCase{Screen::Pause, "Home", false, true, true}));

}  // namespace
}  // namespace trainsim::game_test
