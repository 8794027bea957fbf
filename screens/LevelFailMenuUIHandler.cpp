/*
 * Pays a reduced reward through the shared crediting, then shows the reason for the failure.
 */
#include "screens/LevelFailMenuUIHandler.h"

#include "core/GameConstants.h"
#include "core/MenuHandler.h"
#include "gameplay/GameplayHandler.h"
#include "screens/StoreManager.h"

namespace trainsim {

std::int32_t LevelFailMenuUIHandler::Consolation() {
    // Integer division: 250 gives 62, and 3 gives 0.
    return StoreManager::storeManager->GetRewardOfLevel(GameConstants::CurrentLevel) / 4;
}

void LevelFailMenuUIHandler::Shown() {
    CoinScreen::Shown();
    if (FailReasonText) {
        FailReasonText->SetText(MenuHandler::menuHandler->gameplayHandler->FailReason());
    }
}

}  // namespace trainsim
