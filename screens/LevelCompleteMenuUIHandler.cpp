/*
 * Adds a third choice, Next, to the shared result-screen flow: the base class raises and tests its
 * flag through Pending, then calls PlayNextLevel after the teardown.
 */
#include "screens/LevelCompleteMenuUIHandler.h"

#include <algorithm>

#include "core/GameConstants.h"
#include "core/MenuHandler.h"
#include "gameplay/GameplayHandler.h"
#include "screens/StoreManager.h"

namespace trainsim {

std::int32_t LevelCompleteMenuUIHandler::Earned() const {
    return StoreManager::storeManager->GetRewardOfLevel(GameConstants::CurrentLevel);
}

// Without this override a press on Next would leave no flag, and the deactivation would carry
// nothing out.
bool* LevelCompleteMenuUIHandler::Pending(Choice choice) {
    return choice == Choice::Next ? &isNext : CoinScreen::Pending(choice);
}

void LevelCompleteMenuUIHandler::PlayNextLevel() {
    GameplayHandler& gameplay = *MenuHandler::menuHandler->gameplayHandler;
    const std::int32_t unlocked = GameConstants::ReturnIntPrefsData(
        GameConstants::LevelsUnlockedPrefs, GameConstants::TotalLevelsUnlocked);
    // The smaller count bounds the zero-based index: with 10 and 8, level 6 leads to 7, and level
    // 7 to the menu.
    const auto levels = std::min<std::int32_t>(GameConstants::TotalLevelsInGame,
                                               static_cast<std::int32_t>(gameplay.Levels.size()));
    // Past the last level, or with every level counted as unlocked: back to the menu.
    if (unlocked > GameConstants::TotalLevelsInGame || GameConstants::CurrentLevel + 1 >= levels) {
        MenuHandler::menuHandler->DisplayMainMenu();
    } else {
        GameConstants::CurrentLevel += 1;
        gameplay.SpawnLevel();
    }
}

}  // namespace trainsim
