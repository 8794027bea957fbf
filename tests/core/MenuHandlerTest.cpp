// The menu host: the two screen swaps in their order of steps, and which level buttons the
// stored progress enables.
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/core/GameTestKit.h"

namespace trainsim::game_test {
namespace {

class MenuHandlerTest : public GameTest {
protected:
    MenuHandler& host() { return *MenuHandler::menuHandler; }

    // The events a screen swap leaves in the trace, in order, as short words; the music's
    // volume is read off the source (a volume it already has is not traced).
    std::vector<std::string> Steps() const {
        std::vector<std::string> steps;
        for (const Json& event : trace) {
            const std::string type = event.value("type", "");
            if (type == "resource") {
                steps.push_back("overlay");
            } else if (type == "state") {
                steps.push_back("state " + event.at("to").get<std::string>());
            } else if (type == "sound" && event.value("source", "") == "Music" &&
                       event.value("op", "") == "play") {
                steps.push_back("music " + event.at("clip").get<std::string>());
            }
        }
        return steps;
    }

    AudioSource& music() { return *SoundManager::soundManager->GameMusicAudioSource; }
};

TEST_F(MenuHandlerTest, TheGameSceneOpensOnTheMainMenuBehindAnOverlayWithMenuMusic) {
    StartInGameScene();
    EXPECT_EQ(Steps(), (std::vector<std::string>{"overlay", "state MainMenu", "music MenuMusic"}));
    ASSERT_TRUE(host().SpawnedMainMenu);
    EXPECT_TRUE(host().SpawnedMainMenu->activeInHierarchy());
    EXPECT_FALSE(host().SpawnedGameplay);
    EXPECT_TRUE(GameManager::gameManager->isLoading);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_FLOAT_EQ(music().volume, 1.0f);
}

TEST_F(MenuHandlerTest, StartGameplayReplacesTheMenuBehindAnOverlayWithQuietGameplayMusic) {
    StartInGameScene();
    // A stored music level applied by the settings holds only until the next switch.
    SoundManager::soundManager->SetMusicVolume(0.0f);
    const Ref<GameObject> menu = host().SpawnedMainMenu;
    ClearTrace();
    host().StartGameplay();
    EXPECT_EQ(Steps(),
              (std::vector<std::string>{"overlay", "state Gameplay", "music GameplayMusic"}));
    ASSERT_TRUE(host().SpawnedGameplay);
    EXPECT_TRUE(host().SpawnedGameplay->activeInHierarchy());
    Frame();
    EXPECT_FALSE(menu) << "the main menu is destroyed at the end of the frame";
    EXPECT_FLOAT_EQ(music().volume, 0.25f);
}

TEST_F(MenuHandlerTest, DisplayMainMenuFromGameplayRemovesTheGameplayScreen) {
    StartInGameScene();
    host().StartGameplay();
    Frame();
    const Ref<GameObject> gameplay = host().SpawnedGameplay;
    ClearTrace();
    host().DisplayMainMenu();
    EXPECT_EQ(Steps(), (std::vector<std::string>{"overlay", "state MainMenu", "music MenuMusic"}));
    EXPECT_FLOAT_EQ(music().volume, 1.0f);
    Frame();
    EXPECT_FALSE(gameplay);
    ASSERT_TRUE(host().SpawnedMainMenu);
    EXPECT_TRUE(host().SpawnedMainMenu->activeInHierarchy());
}

TEST_F(MenuHandlerTest, ASecondHostIsNotRegistered) {
    StartInGameScene();
    const Ref<MenuHandler> first = MenuHandler::menuHandler;
    runtime().CreateObject("Another host").AddComponent<MenuHandler>();
    EXPECT_EQ(MenuHandler::menuHandler, first);
}

struct UnlockCase {
    std::optional<std::int32_t> stored;  ///< "UnlockedLevel", or absent
    std::int32_t cached;                 ///< GameConstants.TotalLevelsUnlocked before
    std::int32_t enabled;                ///< buttons 0 .. enabled-1 become pressable
    // The count read back, when not the stored one: an unusable count reads as the cached one.
    std::optional<std::int32_t> read = std::nullopt;
};

void PrintTo(const UnlockCase& c, std::ostream* os) {
    *os << "stored " << (c.stored ? std::to_string(*c.stored) : "none") << ", cached " << c.cached;
}

class LevelButtons : public MenuHandlerTest, public ::testing::WithParamInterface<UnlockCase> {
protected:
    // Ten level buttons laid out disabled, as the level-selection screen has them, and one
    // more beyond the game's levels.
    std::vector<Ref<Button>> MakeButtons(std::size_t count) {
        std::vector<Ref<Button>> buttons;
        GameObject& row = runtime().CreateObject("Levels");
        for (std::size_t i = 0; i < count; ++i) {
            Button& b = runtime()
                            .CreateObject("Level " + std::to_string(i + 1), &row)
                            .AddComponent<Button>();
            b.interactable = false;
            buttons.emplace_back(b);
        }
        return buttons;
    }
};

TEST_P(LevelButtons, EnableOnlyButtonsBelowTheStoredCountAndTheLevelsInGame) {
    StartInGameScene();
    const UnlockCase& c = GetParam();
    if (c.stored) {
        ASSERT_TRUE(platform->prefs()->SetInt(GameConstants::LevelsUnlockedPrefs, *c.stored));
    }
    GameConstants::TotalLevelsUnlocked = c.cached;
    MenuHandler& handler = host();
    const auto buttons = MakeButtons(11);
    // A button enabled already stays so: the host only ever enables.
    buttons[10]->interactable = true;
    handler.SetLevels(buttons);
    handler.InitLevelSelection();
    EXPECT_EQ(GameConstants::TotalLevelsUnlocked, c.read.value_or(c.stored.value_or(c.cached)));
    for (std::int32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(buttons[static_cast<std::size_t>(i)]->interactable, i < c.enabled)
            << "level " << i;
    }
    EXPECT_TRUE(buttons[10]->interactable);
}

INSTANTIATE_TEST_SUITE_P(Progress, LevelButtons,
                         ::testing::Values(UnlockCase{std::nullopt, 1, 1},
                                           UnlockCase{std::nullopt, 4, 4}, UnlockCase{3, 1, 3},
                                           UnlockCase{10, 1, 10}, UnlockCase{11, 1, 10},
                                           UnlockCase{40, 1, 10}, UnlockCase{0, 5, 5, 5}));

TEST_F(MenuHandlerTest, FewerButtonsThanLevelsEnablesWhatThereIs) {
    StartInGameScene();
    ASSERT_TRUE(platform->prefs()->SetInt(GameConstants::LevelsUnlockedPrefs, 10));
    MenuHandler& handler = host();
    Button& only = runtime().CreateObject("Level 1").AddComponent<Button>();
    only.interactable = false;
    handler.SetLevels({Ref<Button>(only)});
    handler.InitLevelSelection();
    EXPECT_TRUE(only.interactable);
}

}  // namespace
}  // namespace trainsim::game_test
