#include "apps/game/Game.h"

#include "ads/AdsManager.h"
#include "core/CoreTypes.h"
#include "core/GameConstants.h"
#include "platform/Platform.h"
#include "screens/DialougPopupHandler.h"

namespace trainsim {

void RegisterGameTypes(TypeRegistry& types) {
    RegisterAdsTypes(types);
    RegisterCoreTypes(types);
    RegisterScreensTypes(types);
}

void ResetGame() {
    ResetCoreStatics();
    ResetScreensStatics();
    ResetAdsStatics();
}

GameSession::GameSession(Platform& platform) {
    ResetGame();
    GameConstants::UsePrefs(platform.prefs());
}

GameSession::~GameSession() {
    ResetGame();
}

}  // namespace trainsim
