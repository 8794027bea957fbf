#include "apps/game/Game.h"

#include <stdexcept>

#include "ads/AdsConfig.h"
#include "ads/AdsManager.h"
#include "core/CoreTypes.h"
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "gameplay/GameplayTypes.h"
#include "menus/MenusTypes.h"
#include "menus/SelectedCharacterTraits.h"
#include "platform/Platform.h"
#include "screens/ScreensTypes.h"
#include "screens/StoreManager.h"

namespace trainsim {

namespace {
// Whether a session holds the statics now (main thread only, as the game itself).
bool sessionLive = false;
}  // namespace

void RegisterGameTypes(TypeRegistry& types) {
    RegisterAdsTypes(types);
    RegisterCoreTypes(types);
    RegisterGameplayTypes(types);
    RegisterScreensTypes(types);
    RegisterMenusTypes(types);
}

void ResetGame() {
    GameConstants::ResetStatics();
    GameManager::ResetStatics();
    MenuHandler::ResetStatics();
    SoundManager::ResetStatics();
    StoreManager::ResetStatics();
    SelectedCharacterTraits::ResetStatics();
    AdsManager::ResetStatics();
}

GameSession::GameSession(Platform& platform) {
    // Resetting here would pull the statics from under the live game: refuse instead.
    if (sessionLive) {
        throw std::logic_error(
            "a game session is already live: the game's static data belongs to one platform at "
            "a time; end the first session before starting another");
    }
    // A broken ads.json stops the start with its file, path and reason, like any bad data.
    LoadAdsConfig(platform.assets());
    ResetGame();
    GameConstants::UsePrefs(platform.prefs());
    sessionLive = true;
}

GameSession::~GameSession() {
    ResetGame();
    sessionLive = false;
}

}  // namespace trainsim
