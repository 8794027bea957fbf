#include "apps/game/Game.h"

#include <memory>
#include <stdexcept>

#include "ads/AdsConfig.h"
#include "ads/AdsManager.h"
#include "apps/automation/HeadlessApp.h"
#include "apps/game/GameDataCheck.h"
#include "core/CoreTypes.h"
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "gameplay/GameplayTypes.h"
#include "menus/MenusTypes.h"
#include "menus/SelectedCharacterTraits.h"
#include "platform/Platform.h"
#include "platform/prefs/PrefsStore.h"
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

void DescribeGame(automation::HeadlessSetup& setup) {
    setup.registerGameTypes = RegisterGameTypes;
    setup.registerSteps = RegisterGameSteps;
    setup.requiredConfigs = RequiredConfigs();
    setup.checkGameData = [](Platform& platform) {
        std::vector<std::string> problems;
        for (const DataError& problem : CheckGameData(platform.assets())) {
            problems.emplace_back(problem.what());
        }
        return problems;
    };
    setup.startGame = [](Platform& platform) -> std::shared_ptr<void> {
        return std::make_shared<GameSession>(platform);
    };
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

namespace {

// Values a hand-edited or damaged save can hold that the game cannot play with: no level
// unlocked would lock level 1 for good, and a debt would never let a purchase through.
void RequireUsableProgress(PrefsStore* prefs) {
    if (prefs == nullptr) {
        return;
    }
    const auto atLeast = [](std::int32_t lowest) {
        return [lowest](const PrefValue& value) {
            const auto* number = std::get_if<std::int32_t>(&value);
            return number != nullptr && *number >= lowest;
        };
    };
    prefs->Require(GameConstants::LevelsUnlockedPrefs, atLeast(1));
    prefs->Require(StoreManager::TotalCoinsPrefs, atLeast(0));
}

}  // namespace

GameSession::GameSession(Platform& platform) {
    // Resetting here would pull the statics from under the live game: refuse instead.
    if (sessionLive) {
        throw std::logic_error(
            "a game session is already live: the game's static data belongs to one platform at "
            "a time; end the first session before starting another");
    }
    // A broken ads.json stops the start with its file, path and reason, like any bad data.
    LoadAdsConfig(platform.assets());
    // Tables that disagree would fail only when a player reaches the missing entry.
    if (const auto problems = CheckGameData(platform.assets()); !problems.empty()) {
        throw problems.front();
    }
    ResetGame();
    GameConstants::UsePrefs(platform.prefs());
    RequireUsableProgress(platform.prefs());
    sessionLive = true;
}

GameSession::~GameSession() {
    ResetGame();
    sessionLive = false;
}

}  // namespace trainsim
