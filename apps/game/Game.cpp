#include "apps/game/Game.h"

#include "ads/AdsConfig.h"
#include "ads/AdsManager.h"
#include "core/CoreTypes.h"
#include "core/GameConstants.h"
#include "gameplay/GameplayTypes.h"
#include "menus/MenusTypes.h"
#include "platform/Platform.h"
#include "screens/ScreensTypes.h"

namespace trainsim {

void RegisterGameTypes(TypeRegistry& types) {
    RegisterAdsTypes(types);
    RegisterCoreTypes(types);
    RegisterGameplayTypes(types);
    RegisterScreensTypes(types);
    RegisterMenusTypes(types);
}

void ResetGame() {
    ResetCoreStatics();
    ResetScreensStatics();
    ResetAdsStatics();
    ResetMenusStatics();
}

GameSession::GameSession(Platform& platform) {
    // A broken ads.json stops the start with its file, path and reason, like any bad data.
    LoadAdsConfig(platform.assets());
    ResetGame();
    GameConstants::UsePrefs(platform.prefs());
}

GameSession::~GameSession() {
    ResetGame();
}

}  // namespace trainsim
