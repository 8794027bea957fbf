#include "screens/LevelFailMenuUIHandler.h"

#include "core/GameConstants.h"
#include "screens/StoreManager.h"

namespace trainsim {

std::int32_t LevelFailMenuUIHandler::Consolation() {
    return StoreManager::storeManager->GetRewardOfLevel(GameConstants::CurrentLevel) / 4;
}

}  // namespace trainsim
