// The session that lends the game's process-wide data to one platform: one at a time, and
// every owner of that data back at its start when it ends.
#include <gmock/gmock.h>

#include <fstream>
#include <stdexcept>

#include "ads/AdsManager.h"
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "menus/SelectedCharacterTraits.h"
#include "platform/runtime/DataError.h"
#include "screens/StoreManager.h"
#include "tests/core/GameTestKit.h"

namespace trainsim::game_test {
namespace {

using ::testing::HasSubstr;

// There is no SetUp that starts the game, because these tests decide themselves when a session
// begins, ends or fails to begin.
class GameSessionTest : public GameTest {
protected:
    // A second game beside the first, on its own data folder.
    std::unique_ptr<Platform> OtherPlatform() {
        // Shares the assets with the first game but sets no trace or log sink, so nothing from
        // this platform lands in the fixture's records.
        PlatformOptions options;
        options.assetsDir = assets;
        options.dataDir = root / "other-data";
        options.registerGameTypes = RegisterGameTypes;
        std::vector<std::string> errors;
        auto other = Platform::Create(options, errors);
        EXPECT_TRUE(errors.empty());
        return other;
    }

    // A component that is there but asleep: naming it as an instance changes nothing else.
    template <class T>
    Ref<T> Sleeping() {
        GameObject& object = runtime().CreateObject(std::string("sleeping ") + typeid(T).name());
        // The object must be inactive before the component is added. On an active object a
        // component such as GameManager would register itself, and the test would no longer be the
        // one setting the instance.
        object.SetActive(false);
        return Ref<T>(object.AddComponent<T>());
    }
};

// The exception is the answer here: Prefs throws MissingObjectError when no store is bound. Other
// exceptions pass through and fail the test.
bool NoSettingsStoreBound() {
    try {
        GameConstants::Prefs();
        return false;
    } catch (const MissingObjectError&) {
        return true;
    }
}

TEST_F(GameSessionTest, ASecondLiveSessionIsRefusedAndTheFirstKeepsItsData) {
    Start();
    // Differs from the starting value of 0, so a reset caused by the refused session would show up
    // in the check below.
    GameConstants::CurrentLevel = 4;
    const auto other = OtherPlatform();
    try {
        const GameSession second(*other);
        FAIL() << "a second session started while the first lived";
    } catch (const std::logic_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("a game session is already live"));
    }
    EXPECT_EQ(GameConstants::CurrentLevel, 4);
    // Compares addresses, which proves that the store is still the first platform's and not the
    // one belonging to the other platform.
    EXPECT_EQ(&GameConstants::Prefs(), platform->prefs());
}

TEST_F(GameSessionTest, EveryOwnerIsBackAtItsStartWhenTheSessionEnds) {
    Start();
    struct Owner {
        const char* name;
        std::function<void()> change;  ///< away from how a fresh process starts
        std::function<bool()> fresh;   ///< as a fresh process starts
    };
    // Each row pairs a change with a check for the starting value: CurrentLevel goes to 7 and must
    // return to 0, TotalLevelsUnlocked goes to 5 and must return to 1. Process-wide data added
    // later is covered only once it has a row.
    const std::vector<Owner> owners = {
        {"GameConstants.CurrentLevel", [] { GameConstants::CurrentLevel = 7; },
         [] { return GameConstants::CurrentLevel == 0; }},
        {"GameConstants.TotalLevelsUnlocked", [] { GameConstants::TotalLevelsUnlocked = 5; },
         [] { return GameConstants::TotalLevelsUnlocked == 1; }},
        {"GameConstants.TotalLevelsInGame", [] { GameConstants::TotalLevelsInGame = 3; },
         [] { return GameConstants::TotalLevelsInGame == 10; }},
        {"GameConstants.FirstTimeEntryCoins", [] { GameConstants::FirstTimeEntryCoins = 1; },
         [] { return GameConstants::FirstTimeEntryCoins == 100; }},
        {"GameConstants.CurrentSelectedCharacter",
         [] { GameConstants::CurrentSelectedCharacter = 2; },
         [] { return GameConstants::CurrentSelectedCharacter == 0; }},
        {"GameConstants.RewardedVideoViewReward",
         [] { GameConstants::RewardedVideoViewReward = 9; },
         [] { return GameConstants::RewardedVideoViewReward == 250; }},
        {"GameConstants.PostProcessingStatus", [] { GameConstants::PostProcessingStatus = true; },
         [] { return !GameConstants::PostProcessingStatus; }},
        {"GameConstants.isInGameplay", [] { GameConstants::isInGameplay = true; },
         [] { return !GameConstants::isInGameplay; }},
        {"GameConstants settings store", [] {}, NoSettingsStoreBound},  // the session bound it
        {"GameManager.gameManager", [this] { GameManager::gameManager = Sleeping<GameManager>(); },
         [] { return !GameManager::gameManager; }},
        {"MenuHandler.menuHandler", [this] { MenuHandler::menuHandler = Sleeping<MenuHandler>(); },
         [] { return !MenuHandler::menuHandler; }},
        {"SoundManager.soundManager",
         [this] { SoundManager::soundManager = Sleeping<SoundManager>(); },
         [] { return !SoundManager::soundManager; }},
        {"StoreManager.storeManager",
         [this] { StoreManager::storeManager = Sleeping<StoreManager>(); },
         [] { return !StoreManager::storeManager; }},
        {"SelectedCharacterTraits.CharacterTraits",
         [this] { SelectedCharacterTraits::CharacterTraits = Sleeping<SelectedCharacterTraits>(); },
         [] { return !SelectedCharacterTraits::CharacterTraits; }},
        {"AdsManager.Instance", [this] { AdsManager::Instance = Sleeping<AdsManager>(); },
         [] { return !AdsManager::Instance; }},
        {"AdsManager.OnRewardedAdShown", [] { AdsManager::SubscribeRewardedAdShown([] {}); },
         [] { return AdsManager::OnRewardedAdShown.ListenerCount() == 0; }},
        {"AdsManager.CrosspromotionToggle", [] { AdsManager::CrosspromotionToggle = 1; },
         [] { return AdsManager::CrosspromotionToggle == 0; }},
    };
    for (const Owner& owner : owners) {
        owner.change();
        // Guards against an empty proof: a row whose change had no effect would pass the second
        // loop even if the session reset nothing.
        EXPECT_FALSE(owner.fresh()) << owner.name << " did not change";
    }

    // Destroying the platform here as well would weaken the test, since instance references could
    // then be empty merely because their objects had died.
    session.reset();  // the platform and its objects live on: only the session ended

    for (const Owner& owner : owners) {
        EXPECT_TRUE(owner.fresh()) << owner.name;
    }
}

TEST_F(GameSessionTest, ANewSessionAfterTheFirstPlaysTheGameAgain) {
    Boot();
    // The first game has to reach its menu host, so that there is real state to leave behind. Two
    // seconds of game time is about 120 frames of 1/60 second.
    ASSERT_TRUE(RunUntil([] { return !MenuHandler::menuHandler.IsNull(); }, 2.0));
    // The session goes before the platform it was constructed on, the same order as in the
    // fixture's destructor.
    session.reset();
    platform.reset();

    Boot();
    // Start has made a new platform on the same data folder, and a binding kept from the first
    // session would fail this comparison.
    EXPECT_EQ(&GameConstants::Prefs(), platform->prefs());
    ASSERT_TRUE(RunUntil([] { return MenuHandler::menuHandler && GameManager::gameManager; }, 2.0));
    EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::MainMenu);
    EXPECT_TRUE(MenuHandler::menuHandler->SpawnedMainMenu);
}

TEST_F(GameSessionTest, ASessionThatFailsToStartLeavesTheWayFree) {
    // Saved first because CopyAssets points the assets member at the copy, and the second Start
    // needs the intact folder.
    const std::filesystem::path shipped = assets;
    // Opening the stream replaces the whole copied file. The temporary stream is closed at the end
    // of the statement, so the text is on disk before Start reads it.
    std::ofstream(CopyAssets() / "ads.json") << R"({"EnableTestMode": "yes"})";
    EXPECT_THROW(Start(), DataError);
    // Start assigns the session only after its constructor has returned, so a throw leaves the
    // pointer null.
    EXPECT_FALSE(session);

    assets = shipped;
    EXPECT_NO_THROW(Start());
    EXPECT_EQ(&GameConstants::Prefs(), platform->prefs());
}

}  // namespace
}  // namespace trainsim::game_test
