// The game-state owner: state changes, the interstitials they ask for, the one instance.
#include "ads/AdsManager.h"
#include "core/GameManager.h"
#include "platform/runtime/FieldCodec.h"
#include "screens/DialougPopupHandler.h"
#include "tests/core/GameTestKit.h"

namespace trainsim::game_test {
namespace {

// SetUp calls Start rather than Boot, so no scene is loaded and the two hand-made objects are the
// only owners a test begins with. The ads manager has to exist before a test enters a state that
// asks for an ad, because the change throws without one.
class GameManagerTest : public GameTest {
protected:
    void SetUp() override {
        Start();
        runtime().CreateObject("AdsManager").AddComponent<AdsManager>();
        manager = runtime().CreateObject("GameManager").AddComponent<GameManager>();
    }

    // Reduces the placement events to their call names, in trace order. It reads the whole trace,
    // so calls from earlier steps count until ClearTrace is called.
    std::vector<std::string> AdCalls() const {
        std::vector<std::string> calls;
        for (const Json& event : Traced("placement")) {
            calls.push_back(event.at("call").get<std::string>());
        }
        return calls;
    }

    // Counts objects that carry the component, not components, so two on one object would count
    // once.
    std::size_t Owners() {
        std::size_t owners = 0;
        runtime().ForEachObject(
            [&](GameObject& object) { owners += object.GetComponent<GameManager>() ? 1 : 0; });
        return owners;
    }

    Ref<GameManager> manager;
};

struct StateCase {
    GameState state;
    std::vector<std::string> ads;  ///< what entering it asks of the ads manager
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StateCase. A failing case is then shown by its state's name.
void PrintTo(const StateCase& c, std::ostream* os) {
    *os << Encode(c.state).get<std::string>();
}

class StateHooks : public GameManagerTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(StateHooks, AskForTheirInterstitialUnlessAdsAreOff) {
    manager->ChangeGameState(GetParam().state);
    EXPECT_EQ(manager->CurrentState, GetParam().state);
    EXPECT_EQ(manager->PreviousState, GameState::Initialization_VideoSplash);
    EXPECT_EQ(AdCalls(), GetParam().ads);

    // Without this the ad from the first half would still be in the trace. LevelPaused, for
    // example, leaves one ShowLevelPauseAd there and the empty check below would fail.
    ClearTrace();
    manager->ShowNoAds = true;
    manager->ChangeGameState(GetParam().state);
    EXPECT_EQ(manager->CurrentState, GetParam().state);
    // Entering the current state again is not skipped: for Shop the first change goes from the
    // splash to Shop, the second from Shop to Shop.
    EXPECT_EQ(manager->PreviousState, GetParam().state);
    EXPECT_TRUE(AdCalls().empty());
}

const std::vector<std::string> kNone;
const std::vector<std::string> kGameOver = {"AdsManager.ShowGameOverAd"};
const std::vector<std::string> kPause = {"AdsManager.ShowLevelPauseAd"};

// The rows are written out by hand, so a state added to the enum is tested only once it has a row
// here.
INSTANTIATE_TEST_SUITE_P(EveryState, StateHooks,
                         ::testing::Values(StateCase{GameState::Initialization_VideoSplash, kNone},
                                           StateCase{GameState::Loading, kNone},
                                           StateCase{GameState::MainMenu, kNone},
                                           StateCase{GameState::GameSettings, kNone},
                                           StateCase{GameState::LevelSelection, kNone},
                                           StateCase{GameState::CharacterSelection, kNone},
                                           StateCase{GameState::Shop, kNone},
                                           StateCase{GameState::Gameplay, kNone},
                                           StateCase{GameState::LevelPaused, kPause},
                                           StateCase{GameState::LevelComplete, kGameOver},
                                           StateCase{GameState::LevelFailed, kGameOver}));

TEST_F(GameManagerTest, PausingTwiceAsksTwiceAndRemembersThePause) {
    manager->ChangeGameState(GameState::Gameplay);
    manager->ChangeGameState(GameState::LevelPaused);
    manager->ChangeGameState(GameState::LevelPaused);
    // The second pause overwrites the Gameplay that the first one had stored as the previous
    // state.
    EXPECT_EQ(manager->PreviousState, GameState::LevelPaused);
    EXPECT_EQ(AdCalls(), (std::vector<std::string>{"AdsManager.ShowLevelPauseAd",
                                                   "AdsManager.ShowLevelPauseAd"}));
}

TEST_F(GameManagerTest, EveryChangeIsTracedWithBothStates) {
    manager->ChangeGameState(GameState::MainMenu);
    manager->ChangeGameState(GameState::LevelSelection);
    const auto states = Traced("state");
    // An assertion that stops the test, since the next lines index the second event.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[1].at("from"), "MainMenu");
    EXPECT_EQ(states[1].at("to"), "LevelSelection");
}

TEST_F(GameManagerTest, BackFromGameplayAsksForTheBackToMenuAd) {
    manager->BackFromGameplay();
    EXPECT_EQ(AdCalls(), (std::vector<std::string>{"AdsManager.ShowBackToMenuAd"}));
}

TEST_F(GameManagerTest, AnAdStateWithoutAnAdsManagerIsAnErrorNotACrash) {
    runtime().Destroy(AdsManager::Instance->gameObject());
    // The destroyed manager is only expected to be gone after a frame has run.
    Frame();
    ASSERT_FALSE(AdsManager::Instance);
    // The caller's frame goes on; the runtime logs what a component's callback throws.
    EXPECT_THROW(manager->ChangeGameState(GameState::LevelFailed), MissingObjectError);
    // The new state is stored before the ad is asked for, so the exception does not roll the
    // change back.
    EXPECT_EQ(manager->CurrentState, GameState::LevelFailed);
}

TEST_F(GameManagerTest, ASecondOwnerGoesAndTheFirstKeepsItsState) {
    // A new owner starts in the splash state, so Shop tells the first owner from a fresh one.
    manager->ChangeGameState(GameState::Shop);
    GameObject& second = runtime().CreateObject("GameManager");
    second.AddComponent<GameManager>();
    // The plain reference must not be used after the frame that destroys the object; the Ref turns
    // false instead and can still be checked.
    const Ref<GameObject> secondRef(second);
    Frame();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(GameManager::gameManager, manager);
    EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::Shop);
    EXPECT_EQ(Owners(), 1u);
}

TEST_F(GameManagerTest, TheOwnerOutlivesSceneLoads) {
    runtime().LoadScene(0);
    Frame();
    runtime().LoadScene(0);
    Frame();
    // The boot scene brings its own owner each time; the first one stays.
    EXPECT_EQ(GameManager::gameManager, manager);
    EXPECT_EQ(Owners(), 1u);
}

TEST_F(GameManagerTest, CreateDialougHandsHeadingAndMessageToThePopup) {
    manager->CreateDialoug("Level Objective", "Stop at every station.");
    std::vector<Ref<DialougPopupHandler>> popups;
    runtime().ForEachObject([&popups](GameObject& object) {
        // The popup is looked up by component across all objects, which also shows that just one
        // was made.
        if (const auto popup = object.GetComponent<DialougPopupHandler>()) {
            popups.push_back(popup);
        }
    });
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->HeadingText->text, "Level Objective");
    EXPECT_EQ(popups[0]->MessageText->text, "Stop at every station.");
}

}  // namespace
}  // namespace trainsim::game_test
