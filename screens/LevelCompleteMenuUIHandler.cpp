#include "screens/LevelCompleteMenuUIHandler.h"

#include <algorithm>

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "gameplay/GameplayHandler.h"
#include "platform/tween/Tweens.h"
#include "screens/ScreenParts.h"
#include "screens/StoreManager.h"

namespace trainsim {

void LevelCompleteMenuUIHandler::Awake() {
    // Closed until the first completion pops it in.
    DialougRef->transform().localScale = glm::vec3(0.0f);
}

void LevelCompleteMenuUIHandler::OnEnable() {
    StartRoutine(ScrollNow());
    // Paid in full on every completion, before the player chooses anything.
    StoreManager& wallet = *StoreManager::storeManager;
    const std::int32_t reward = wallet.GetRewardOfLevel(GameConstants::CurrentLevel);
    CurrentEarnedCoins = StoreManager::Credited(wallet.GetTotalEarnedCoins(), reward);
    wallet.SetTotalEarnedCoins(CurrentEarnedCoins);
    AttachButtons();
}

void LevelCompleteMenuUIHandler::AttachButtons() {
    // Once: the screen is shown again at every completion, and a click must run its handler
    // once.
    if (attached_) {
        return;
    }
    attached_ = true;
    const Ref<LevelCompleteMenuUIHandler> self(this);
    NextBtn->onClick.AddListener([self] { self->Next(); });
    RestartBtn->onClick.AddListener([self] { self->Restart(); });
    HomeBtn->onClick.AddListener([self] { self->Home(); });
}

Routine LevelCompleteMenuUIHandler::ScrollNow() {
    return PopIn(DialougRef, ScaleSpeed, [self = Ref<LevelCompleteMenuUIHandler>(this)] {
        self->StartRoutine(self->ShowScore());
    });
}

Routine LevelCompleteMenuUIHandler::ShowScore() {
    return ShowScoreCountUp(CoinsEarned, TotalCoinEarned, [] {
        return StoreManager::storeManager->GetRewardOfLevel(GameConstants::CurrentLevel);
    });
}

Routine LevelCompleteMenuUIHandler::UnScrollNow() {
    return ShrinkAway(DialougRef, Ref<GameObject>(gameObject()), ScaleSpeed);
}

void LevelCompleteMenuUIHandler::Next() {
    if (!choice_.Take()) {
        return;
    }
    SoundManager::soundManager->PlayButtonSound();
    ClearLevelEnds();
    isNext = true;
    StartRoutine(UnScrollNow());
}

void LevelCompleteMenuUIHandler::Restart() {
    if (!choice_.Take()) {
        return;
    }
    SoundManager::soundManager->PlayButtonSound();
    ClearLevelEnds();
    StartRoutine(UnScrollNow());
    isRestart = true;
}

void LevelCompleteMenuUIHandler::Home() {
    if (!choice_.Take()) {
        return;
    }
    HideTrain();
    SoundManager::soundManager->PlayButtonSound();
    ClearLevelEnds();
    GameManager::gameManager->ChangeGameState(GameState::MainMenu);
    isHome = true;
    StartRoutine(UnScrollNow());
}

void LevelCompleteMenuUIHandler::OnDisable() {
    // Examined in this order; a deactivation no button caused finds nothing set.
    choice_.Release();
    if (isRestart) {
        isRestart = false;
        TearDownLevel(runtime());
        MenuHandler::menuHandler->gameplayHandler->SpawnLevel();
    } else if (isHome) {
        isHome = false;
        TearDownLevel(runtime());
        MenuHandler::menuHandler->DisplayMainMenu();
    } else if (isNext) {
        isNext = false;
        TearDownLevel(runtime());
        GameplayHandler& gameplay = *MenuHandler::menuHandler->gameplayHandler;
        const std::int32_t unlocked = GameConstants::ReturnIntPrefsData(
            GameConstants::LevelsUnlockedPrefs, GameConstants::TotalLevelsUnlocked);
        const auto levels = std::min<std::int32_t>(
            GameConstants::TotalLevelsInGame, static_cast<std::int32_t>(gameplay.Levels.size()));
        if (unlocked > GameConstants::TotalLevelsInGame ||
            GameConstants::CurrentLevel + 1 >= levels) {
            MenuHandler::menuHandler->DisplayMainMenu();
        } else {
            GameConstants::CurrentLevel += 1;
            gameplay.SpawnLevel();
        }
    }
}

}  // namespace trainsim
