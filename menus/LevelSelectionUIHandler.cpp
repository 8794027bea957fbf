/*
 * Turns a level pick into a global level index and a start of gameplay, and keeps the count of
 * unlocked levels. That count lives both in GameConstants and in the preferences, and
 * UnlockNextLevel updates the two together before the menu handler sets up the level buttons
 * again. A routine begun in Start waits on the stored count and hides the rewarded button once it
 * reaches the total.
 */
#include "menus/LevelSelectionUIHandler.h"

#include <algorithm>

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"

namespace trainsim {

void LevelSelectionUIHandler::Awake() {
    if (GameObject* parent = gameObject().Parent()) {
        MainMenu = parent->FindChild("Main Menu");
    }
}

void LevelSelectionUIHandler::Start() {
    BackBtn->onClick.AddListener([self = Ref<LevelSelectionUIHandler>(this)] { self->Back(); });
    StartRoutine(CheckLevelsUnlockedState());
    InitLevelSelection();
}

void LevelSelectionUIHandler::PlayLevel(std::int32_t Level) {
    GameConstants::CurrentLevel = Level;
    MenuHandler::menuHandler->StartGameplay();
}

void LevelSelectionUIHandler::UnlockNextLevel() {
    // Never past the number of levels: a video watched for nothing would also stop Next from
    // leading to a next level.
    GameConstants::TotalLevelsUnlocked =
        std::min(GameConstants::TotalLevelsUnlocked + 1, GameConstants::TotalLevelsInGame);
    // With 10 levels, a count of 9 is saved as 10 and a count of 10 stays 10.
    // CheckLevelsUnlockedState waits on this stored value, so raising only the count in memory
    // would not hide the button.
    GameConstants::SavePrefsData(GameConstants::LevelsUnlockedPrefs,
                                 GameConstants::TotalLevelsUnlocked);
    MenuHandler::menuHandler->InitLevelSelection();
}

void LevelSelectionUIHandler::InitLevelSelection() {
    MenuHandler::menuHandler->InitLevelSelection();
}

Routine LevelSelectionUIHandler::CheckLevelsUnlockedState() {
    auto allUnlocked = [] {
        // The count in memory stands in when nothing has been stored yet.
        return GameConstants::ReturnIntPrefsData(GameConstants::LevelsUnlockedPrefs,
                                                 GameConstants::TotalLevelsUnlocked) ==
               GameConstants::TotalLevelsInGame;
    };
    co_await WaitUntil(allUnlocked);
    RewardedBtn->gameObject().SetActive(false);
}

void LevelSelectionUIHandler::Back() {
    SoundManager::soundManager->PlayButtonSound();
    MainMenu->SetActive(true);
    GameManager::gameManager->ChangeGameState(GameState::MainMenu);
    gameObject().SetActive(false);
}

}  // namespace trainsim
