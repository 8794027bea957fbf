// The front end: the main menu and its sub-screens, the settings, level selection with its
// rewarded unlock, train selection and the shop's free coins.
#include <algorithm>

#include "ads/AdsManager.h"
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "menus/CharacterSelectionUIHandler.h"
#include "menus/LevelSelectionUIHandler.h"
#include "menus/SelectedCharacterTraits.h"
#include "menus/SimpleRewardedVideoHandler.h"
#include "platform/audio/AudioMixer.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "screens/StoreManager.h"
#include "tests/gameplay/LevelTestKit.h"

namespace trainsim::game_test {
namespace {

// Drives the menus by object path under the menu canvas and reads the outcome from the game state,
// the stored preferences and the trace. OpenMenu() comes first in each test; Press() then runs a
// frame itself, so the effects of a press can be read right after it.
class MenusTest : public LevelTest {
protected:
    // The game scene with its first menu up and its overlay gone.
    void OpenMenu(const std::function<void()>& before = {}) {
        StartInGameScene();
        // Runs between the start of the scene and the end of the overlay. Tests use it to store
        // preferences before any sub-screen is opened and reads them.
        if (before) {
            before();
        }
        ASSERT_TRUE(RunUntil([] { return !GameManager::gameManager->isLoading; }, 4.0));
        Frame();
    }
    // Finds hidden objects too, which is what lets tests ask a closed screen whether it is active.
    // The path must match the scene's names exactly.
    Ref<GameObject> Menu(const std::string& path) {
        return runtime().Find("MainMenuCanvas/" + path);
    }
    // Calls the button directly, without going through pointer input, then lets one frame pass. A
    // missing object ends only this helper, not the test that called it.
    void Press(const std::string& path) {
        const Ref<GameObject> object = Menu(path);
        ASSERT_TRUE(object) << path;
        object->GetComponent<Button>()->Press();
        Frame();
    }
    GameState State() { return GameManager::gameManager->CurrentState; }
    // Counts since the trace was last cleared, so tests that press more than once compare with an
    // earlier count or expect a running total.
    std::size_t Placements(const std::string& call) const {
        return Matching(Traced("placement"), {{"call", call}}).size();
    }
    std::int32_t Balance() { return StoreManager::storeManager->GetTotalEarnedCoins(); }
};

TEST_F(MenusTest, TheFirstMenuAsksForTheBannerAndNoBackToMenuAd) {
    OpenMenu();
    // Half a hundred lines may pass in that time; the wait exists so that a late request for the
    // wrong ad would still be seen.
    Frames(30);
    EXPECT_FALSE(Matching(Traced("ad"), {{"kind", "banner"}, {"op", "load"}}).empty());
    EXPECT_EQ(Placements("AdsManager.ShowBackToMenuAd"), 0u);
}

TEST_F(MenusTest, AReturnFromALevelAsksForOneBackToMenuAdOnceTheOverlayHasGone) {
    OpenMenu();
    MenuHandler::menuHandler->StartGameplay();
    ASSERT_TRUE(RunUntil([] { return GameConstants::isInGameplay; }, 5.0));
    MenuHandler::menuHandler->DisplayMainMenu();
    // From here on only the return to the menu is counted, not the ads of the first opening.
    ClearTrace();
    // Looks in every frame while the overlay is up: a request made too early would be hidden if
    // only the total at the end were checked.
    while (GameManager::gameManager->isLoading) {
        EXPECT_EQ(Placements("AdsManager.ShowBackToMenuAd"), 0u);
        Frame();
    }
    // Ten further frames give a repeated request the chance to show, so the count of one means
    // once and not merely "by now".
    Frames(10);
    EXPECT_EQ(Placements("AdsManager.ShowBackToMenuAd"), 1u);
    EXPECT_FALSE(GameConstants::isInGameplay);
}

TEST_F(MenusTest, EachSubScreenOpensInItsStateAndItsBackButtonReturnsToTheMainMenu) {
    OpenMenu();
    // The button that opens the screen, the screen's own object and the state it should set. The
    // screen's name is also the start of the path to its back button.
    struct Case {
        const char* opener;
        const char* screen;
        GameState state;
    };
    for (const Case c :
         {Case{"Main Menu/Play", "Level Selection", GameState::LevelSelection},
          Case{"Main Menu/Trains", "Character Selection", GameState::CharacterSelection},
          Case{"Main Menu/Shop", "Shop", GameState::Shop},
          Case{"Main Menu/Settings", "Settings", GameState::GameSettings}}) {
        Press(c.opener);
        EXPECT_EQ(State(), c.state) << c.screen;
        EXPECT_TRUE(Menu(c.screen)->activeSelf());
        EXPECT_FALSE(Menu("Main Menu")->activeSelf());
        // The back key belongs to the main menu alone.
        const std::size_t exits = Placements("AdsManager.ShowOtherAreasAd");
        runtime().input().QueueBackKey();
        Frame();
        EXPECT_EQ(Placements("AdsManager.ShowOtherAreasAd"), exits);
        Press(std::string(c.screen) + "/Back");
        EXPECT_EQ(State(), GameState::MainMenu) << c.screen;
        EXPECT_TRUE(Menu("Main Menu")->activeSelf());
        EXPECT_FALSE(Menu(c.screen)->activeSelf());
    }
}

TEST_F(MenusTest, TheBackKeyOnTheMainMenuOpensTheExitPromptEachTime) {
    OpenMenu();
    Dialogs& dialogs = runtime().GetService<Dialogs>();
    // The opening may have left a dialog on the screen. It is closed first so that IsOpen() below
    // can only mean the exit prompt.
    while (dialogs.IsOpen()) {
        dialogs.Press("Ok");
    }
    // The second round shows that answering No leaves the key working. The number of requests must
    // rise by one each time, so it equals the round.
    for (int press = 1; press <= 2; ++press) {
        runtime().input().QueueBackKey();
        Frame();
        EXPECT_EQ(Placements("AdsManager.ShowOtherAreasAd"), static_cast<std::size_t>(press));
        ASSERT_TRUE(dialogs.IsOpen());
        EXPECT_EQ(dialogs.Current()->title, "Exit Game");
        dialogs.Press("No");
    }
}

TEST_F(MenusTest, SettingsWriteBackAStoredVolumeUnlikeTheLaidOutSliderOnce) {
    // Stores a sound level that differs from the slider's laid-out value, while the music level is
    // left as it is. Only the first may cause a write when the settings open.
    OpenMenu([this] { EXPECT_TRUE(platform->prefs()->SetFloat(GameConstants::SoundPrefs, 0.2f)); });
    // The trace is cleared after the value was stored, so the test's own write is not counted.
    ClearTrace();
    Press("Main Menu/Settings");
    Frame();
    EXPECT_FLOAT_EQ(runtime().GetService<AudioMixer>().ListenerVolume(), 0.2f);
    EXPECT_EQ(Matching(Traced("prefs"), {{"op", "set"}, {"key", "SoundLevel"}}).size(), 1u);
    EXPECT_TRUE(Matching(Traced("prefs"), {{"op", "set"}, {"key", "MusicLevel"}}).empty())
        << "a stored music level equal to the slider raises nothing";
    Press("Settings/Back");
    Press("Main Menu/Settings");
    // Still one in total, not one more: reopening the screen in the same canvas must not write the
    // value again.
    EXPECT_EQ(Matching(Traced("prefs"), {{"op", "set"}, {"key", "SoundLevel"}}).size(), 1u)
        << "once per canvas";
}

TEST_F(MenusTest, BothVolumesSurviveARestart) {
    OpenMenu();
    Press("Main Menu/Settings");
    Frame();
    Menu("Settings/Sound")->GetComponent<Slider>()->SetValue(0.3f);
    Menu("Settings/Music")->GetComponent<Slider>()->SetValue(0.6f);
    // The game closed and started again on the same data folder.
    session.reset();
    // The session and the platform are dropped, but the data folder stays, so the next OpenMenu()
    // reads what the sliders had stored. The train browsing test removes that folder at the same
    // point to start from nothing.
    platform.reset();
    OpenMenu();
    Press("Main Menu/Settings");
    Frame();
    EXPECT_FLOAT_EQ(Menu("Settings/Sound")->GetComponent<Slider>()->value, 0.3f);
    EXPECT_FLOAT_EQ(Menu("Settings/Music")->GetComponent<Slider>()->value, 0.6f);
    // The sliders showing the stored values is not enough; the mixer and the music source must
    // have received them too.
    EXPECT_FLOAT_EQ(runtime().GetService<AudioMixer>().ListenerVolume(), 0.3f);
    EXPECT_FLOAT_EQ(SoundManager::soundManager->GameMusicAudioSource->volume, 0.6f);
}

TEST_F(MenusTest, TheGraphicsEntriesChoosePresetsFiveThreeAndZero) {
    OpenMenu();
    Press("Main Menu/Settings");
    Frame();
    Dropdown& graphics = *Menu("Settings/Graphics")->GetComponent<Dropdown>();
    for (const auto& [entry, preset] : std::vector<std::pair<int, int>>{{0, 5}, {1, 3}, {2, 0}}) {
        // Level 1 is none of the three expected presets, so a check can pass only if the entry
        // really set the level.
        runtime().application().SetQualityLevel(1);
        // Moves the dropdown to another entry without telling anyone, so that the SetValue() after
        // it is a true change. For entry 0 it starts from 1, for the others from 0.
        graphics.SetValueWithoutNotify(entry == 0 ? 1 : 0);
        graphics.SetValue(entry);
        EXPECT_EQ(runtime().application().QualityLevel(), preset) << entry;
    }
    Toggle& post = *Menu("Settings/Post Processing")->GetComponent<Toggle>();
    const bool before = GameConstants::PostProcessingStatus;
    // The toggle must open in step with the stored status, or the flips below would test the wrong
    // direction.
    EXPECT_EQ(before, post.isOn);
    post.SetIsOn(!post.isOn);
    EXPECT_EQ(runtime().application().postProcessing, !before) << "the renderer is told";
    // The second flip checks the way back and also leaves the static status as it was found.
    post.SetIsOn(!post.isOn);
    EXPECT_EQ(GameConstants::PostProcessingStatus, before);
    EXPECT_EQ(runtime().application().postProcessing, before);
}

TEST_F(MenusTest, LevelButtonsFollowTheStoredCountAndAVideoUnlocksOneMoreUpToTen) {
    OpenMenu(
        [this] { EXPECT_TRUE(platform->prefs()->SetInt(GameConstants::LevelsUnlockedPrefs, 9)); });
    Press("Main Menu/Play");
    Frame();
    const auto& levels = Menu("Level Selection")->GetComponent<LevelSelectionUIHandler>()->Levels;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // With nine stored, indexes 0 to 8 can be pressed and index 9, the tenth button, cannot.
        EXPECT_EQ(levels[i]->interactable, i < 9) << i;
    }
    Press("Level Selection/Unlock");
    // Raising the event by hand plays the part of a video watched to the end.
    AdsManager::OnRewardedAdShown.Invoke();
    EXPECT_EQ(GameConstants::TotalLevelsUnlocked, 10);
    EXPECT_TRUE(levels[9]->interactable);
    Frame();
    EXPECT_FALSE(Menu("Level Selection/Unlock")->activeSelf()) << "nothing left to unlock";
    // Shown again within the canvas, a further video would have raised the count past ten.
    Press("Level Selection/Back");
    Press("Main Menu/Play");
    // Called on the handler directly because the button is hidden by now. The stored count has to
    // stay at ten even so.
    Menu("Level Selection")->GetComponent<LevelSelectionUIHandler>()->UnlockNextLevel();
    EXPECT_EQ(platform->prefs()->GetInt(GameConstants::LevelsUnlockedPrefs, 0), 10);
}

TEST_F(MenusTest, APressedLevelButtonStartsItsLevel) {
    OpenMenu(
        [this] { EXPECT_TRUE(platform->prefs()->SetInt(GameConstants::LevelsUnlockedPrefs, 3)); });
    Press("Main Menu/Play");
    Frame();
    Press("Level Selection/Levels/Level 3");
    // The button's label counts from one and the stored level from zero, so "Level 3" gives 2.
    EXPECT_EQ(GameConstants::CurrentLevel, 2);
    EXPECT_EQ(State(), GameState::Gameplay);
}

TEST_F(MenusTest, OneRewardPerVideoAndNoneWhileTheScreenIsHidden) {
    OpenMenu();
    Press("Main Menu/Shop");
    // Balances are compared with the one at the start, so the test does not depend on how many
    // coins a new player has.
    const std::int32_t start = Balance();
    const std::int32_t reward = StoreManager::storeManager->VideoReward;
    Press("Shop/Free Coins");
    AdsManager::OnRewardedAdShown.Invoke();
    // No click came before this second report, so there is no reward left to pay.
    AdsManager::OnRewardedAdShown.Invoke();
    EXPECT_EQ(Balance(), start + reward) << "a second report pays nothing";
    // A click, then the screen hidden: the report finds no listener and the click stays
    // pending until the screen is shown again.
    Press("Shop/Free Coins");
    Press("Shop/Back");
    // The balance stays at one reward here. The second reward arrives only with the report after
    // the screen is shown again, which brings the total to two.
    AdsManager::OnRewardedAdShown.Invoke();
    EXPECT_EQ(Balance(), start + reward);
    Press("Main Menu/Shop");
    AdsManager::OnRewardedAdShown.Invoke();
    EXPECT_EQ(Balance(), start + 2 * reward);
}

TEST_F(MenusTest, LockedLevelButtonsCarryTheirLockAndAnOpenedLevelLosesIt) {
    OpenMenu(
        [this] { EXPECT_TRUE(platform->prefs()->SetInt(GameConstants::LevelsUnlockedPrefs, 3)); });
    Press("Main Menu/Play");
    Frame();
    // The lambda returns a value, so ASSERT cannot be used in it. The expectation records a
    // missing lock, and the test on `lock` in the return keeps it from being dereferenced.
    auto locked = [this](int level) {
        const Ref<GameObject> lock =
            Menu("Level Selection/Levels/Level " + std::to_string(level) + "/Lock");
        EXPECT_TRUE(lock) << level;
        return lock && lock->activeInHierarchy();
    };
    for (int level = 1; level <= 10; ++level) {
        // Three levels are stored as open, so the locks must be gone on 1 to 3 and present from 4
        // to 10.
        EXPECT_EQ(locked(level), level > 3) << level;
    }
    Press("Level Selection/Unlock");
    AdsManager::OnRewardedAdShown.Invoke();
    Frame();
    // One video opens exactly one level: the fourth loses its lock while the fifth keeps it.
    EXPECT_FALSE(locked(4));
    EXPECT_TRUE(locked(5));
}

TEST_F(MenusTest, ThePlayButtonPulsesWhileTheMainMenuIsShown) {
    OpenMenu();
    const Ref<GameObject> play = Menu("Main Menu/Play");
    // The scale goes up and down, so a reading in a single frame says little. The largest over 60
    // frames is kept, and it has to lie between 1.15 and 1.25.
    float largest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Frame();
        largest = std::max(largest, play->transform().localScale.x);
    }
    EXPECT_GT(largest, 1.15f);
    EXPECT_LT(largest, 1.25f);
}

// Adds shortcuts for the train screen. Both look the screen up afresh on every call, so they
// remain usable after the session has been rebuilt in the middle of a test.
class TrainSelection : public MenusTest {
protected:
    CharacterSelectionUIHandler& screen() {
        return *Menu("Character Selection")->GetComponent<CharacterSelectionUIHandler>();
    }
    bool Shown(const std::string& child) {
        return Menu("Character Selection/" + child)->activeSelf();
    }
};

TEST_F(TrainSelection, BrowsingStopsAtBothEndsForCataloguesOfOneTwoAndMore) {
    // One train has no neighbours, two have only ends, and four also have trains in the middle.
    for (const std::size_t trains : {std::size_t{1}, std::size_t{2}, std::size_t{4}}) {
        OpenMenu();
        // The catalogue is cut or extended after the scene is up but before the screen is opened,
        // so the arrows are set for the new size from the start.
        SelectedCharacterTraits::CharacterTraits->_CharacterAttributes.resize(trains);
        Press("Main Menu/Trains");
        Frame();
        EXPECT_FALSE(Shown("Left")) << trains;
        EXPECT_EQ(Shown("Right"), trains > 1) << trains;
        // One press fewer than there are trains reaches the last: with four, three presses lead
        // from index 0 to index 3.
        for (std::size_t i = 1; i < trains; ++i) {
            Press("Character Selection/Right");
        }
        EXPECT_EQ(screen().GetCurrentSelectedCharacter(), static_cast<std::int32_t>(trains - 1));
        EXPECT_EQ(Shown("Left"), trains > 1);
        EXPECT_FALSE(Shown("Right"));
        // Each size starts as a first launch. Without removing the data folder, what one round
        // stored would be read by the next.
        session.reset();
        platform.reset();
        std::filesystem::remove_all(root / "data");
    }
}

TEST_F(TrainSelection, UnlockingAtExactlyThePriceLeavesNothingAndOneCoinShortSaysSo) {
    OpenMenu();
    Press("Main Menu/Trains");
    Frame();
    // Moves to the train at index 1, the same index used for the price and for the
    // "UnlockedCharacter1" key below.
    Press("Character Selection/Right");
    const std::int32_t price = StoreManager::storeManager->ReturnCostOfProduct(1);
    // One coin short is the nearest miss, so it would catch a comparison that is off by one. The
    // refusal must leave both the balance and the lock untouched.
    StoreManager::storeManager->SetTotalEarnedCoins(price - 1);
    Press("Character Selection/Unlock");
    ASSERT_TRUE(Popup());
    EXPECT_EQ(Popup()->HeadingText->text, "Not Enough Coins");
    EXPECT_EQ(Popup()->MessageText->text, "You do not have enough coins to buy this product.");
    EXPECT_EQ(Balance(), price - 1);
    EXPECT_TRUE(Shown("Unlock"));
    PressOk();
    RunUntil([this] { return !Popup(); }, 1.0);

    // The same purchase with exactly the price: equal must be enough, and the balance ends at
    // zero.
    StoreManager::storeManager->SetTotalEarnedCoins(price);
    Press("Character Selection/Unlock");
    EXPECT_EQ(Balance(), 0);
    EXPECT_EQ(screen().CurrencyAfterDeductions, 0);
    EXPECT_EQ(platform->prefs()->GetInt("UnlockedCharacter1", 0), 1);
    EXPECT_TRUE(Shown("Select"));
    EXPECT_FALSE(Shown("Unlock"));
    EXPECT_FALSE(Shown("Cost"));
    EXPECT_EQ(GameConstants::CurrentSelectedCharacter, 0) << "unlocking does not select";
    Press("Character Selection/Select");
    EXPECT_EQ(GameConstants::CurrentSelectedCharacter, 1);
    EXPECT_EQ(State(), GameState::MainMenu);
    // The background is hidden while the trains are shown, so its return belongs to leaving the
    // screen by Select.
    EXPECT_TRUE(Menu("Bg")->activeSelf());
}

TEST_F(TrainSelection, EveryTrainStartsLockedWithItsPriceAndBackChoosesNothing) {
    OpenMenu();
    Press("Main Menu/Trains");
    Frame();
    EXPECT_FALSE(Menu("Bg")->activeSelf());
    EXPECT_TRUE(MenuHandler::menuHandler->CharacterSelection->activeSelf());
    EXPECT_TRUE(Shown("Unlock")) << "the first train too, until it is bought";
    // Compares with the store's own figure for train 0 instead of a fixed number, so changed
    // prices do not break the test.
    EXPECT_EQ(Menu("Character Selection/Cost/Price")->GetComponent<Text>()->text,
              std::to_string(StoreManager::storeManager->ReturnCostOfProduct(0)));
    // Looking at another train and going back must leave the choice at 0; only Select may change
    // it.
    Press("Character Selection/Right");
    Press("Character Selection/Back");
    EXPECT_EQ(GameConstants::CurrentSelectedCharacter, 0);
    EXPECT_FALSE(MenuHandler::menuHandler->CharacterSelection->activeSelf());
}

TEST_F(TrainSelection, TheTickShowsOnTheChosenTrainOnly) {
    OpenMenu();
    Press("Main Menu/Trains");
    Frame();
    EXPECT_TRUE(Shown("Chosen")) << "the train driven until another is chosen";
    Press("Character Selection/Right");
    EXPECT_FALSE(Shown("Chosen"));
    // Gives exactly the price of the second train, so that it can be unlocked and then selected.
    StoreManager::storeManager->SetTotalEarnedCoins(
        StoreManager::storeManager->ReturnCostOfProduct(1));
    Press("Character Selection/Unlock");
    Press("Character Selection/Select");
    Press("Main Menu/Trains");
    Frame();
    EXPECT_TRUE(Shown("Chosen")) << "the show-room opens on the train it last showed";
    // Back on the first train, which carried the tick at the start. It must have lost it, as the
    // tick follows the selection and not the first place.
    Press("Character Selection/Left");
    EXPECT_FALSE(Shown("Chosen"));
}

}  // namespace
}  // namespace trainsim::game_test
