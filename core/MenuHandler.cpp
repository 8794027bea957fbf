#include "core/MenuHandler.h"

#include <algorithm>

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

namespace {
constexpr float kMenuMusicVolume = 1.0f;
constexpr float kGameplayMusicVolume = 0.25f;
}  // namespace

void MenuHandler::Awake() {
    // A second host is left alone, unregistered.
    if (!menuHandler) {
        menuHandler = this;
    }
    DisplayMainMenu();
}

Ref<GameObject> MenuHandler::SpawnScreen(const Ref<Template>& screen) {
    return Instantiate(runtime(), *screen, transform().Position(),
                       glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void MenuHandler::DisplayMainMenu() {
    runtime().GetService<Assets>().InstantiateResource("Loading-Screen");
    if (SpawnedGameplay) {
        runtime().Destroy(*SpawnedGameplay);
    }
    GameManager::gameManager->ChangeGameState(GameState::MainMenu);
    SpawnedMainMenu = SpawnScreen(MainMenuCanvas);
    SoundManager::soundManager->PlayMainMenuMusic(kMenuMusicVolume);
}

void MenuHandler::StartGameplay() {
    runtime().GetService<Assets>().InstantiateResource("Loading-Screen");
    if (SpawnedMainMenu) {
        runtime().Destroy(*SpawnedMainMenu);
    }
    GameManager::gameManager->ChangeGameState(GameState::Gameplay);
    SpawnedGameplay = SpawnScreen(GameplayCanvas);
    SoundManager::soundManager->PlayGameplayMusic(kGameplayMusicVolume);
}

void MenuHandler::InitLevelSelection() {
    GameConstants::TotalLevelsUnlocked = GameConstants::ReturnIntPrefsData(
        GameConstants::LevelsUnlockedPrefs, GameConstants::TotalLevelsUnlocked);
    // Only ever enables: the screen's template lays the buttons out disabled.
    const auto buttons = static_cast<std::int32_t>(Levels.size());
    const std::int32_t last =
        std::min({GameConstants::TotalLevelsUnlocked, GameConstants::TotalLevelsInGame, buttons});
    for (std::int32_t i = 0; i < last; ++i) {
        Levels[static_cast<std::size_t>(i)]->interactable = true;
    }
}

}  // namespace trainsim
