#include "screens/LevelFailMenuUIHandler.h"

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "gameplay/GameplayHandler.h"
#include "platform/tween/Tweens.h"
#include "screens/LevelTeardown.h"
#include "screens/StoreManager.h"

namespace trainsim {

std::int32_t LevelFailMenuUIHandler::Consolation() {
    return StoreManager::storeManager->GetRewardOfLevel(GameConstants::CurrentLevel) / 4;
}

void LevelFailMenuUIHandler::Awake() {
    DialougRef->transform().localScale = glm::vec3(0.0f);
}

void LevelFailMenuUIHandler::OnEnable() {
    StartRoutine(ScrollNow());
    StoreManager& wallet = *StoreManager::storeManager;
    CurrentEarnedCoins = StoreManager::Credited(wallet.GetTotalEarnedCoins(), Consolation());
    wallet.SetTotalEarnedCoins(CurrentEarnedCoins);
    if (!attached_) {
        attached_ = true;
        const Ref<LevelFailMenuUIHandler> self(this);
        RestartBtn->onClick.AddListener([self] { self->Restart(); });
        HomeBtn->onClick.AddListener([self] { self->Home(); });
    }
}

Routine LevelFailMenuUIHandler::ScrollNow() {
    ScaleTo(*DialougRef, 1.0f, ScaleSpeed);
    co_await WaitForSeconds(ScaleSpeed);
    StartRoutine(ShowScore());
}

Routine LevelFailMenuUIHandler::ShowScore() {
    return ShowScoreCountUp(CoinsEarned, TotalCoinEarned, [] { return Consolation(); });
}

Routine LevelFailMenuUIHandler::UnScrollNow() {
    ScaleTo(*DialougRef, 0.0f, ScaleSpeed);
    co_await WaitForSeconds(ScaleSpeed);
    gameObject().SetActive(false);
}

bool LevelFailMenuUIHandler::TakeChoice() {
    if (choosing_) {
        return false;
    }
    choosing_ = true;
    return true;
}

void LevelFailMenuUIHandler::Restart() {
    if (!TakeChoice()) {
        return;
    }
    HideTrain();
    SoundManager::soundManager->PlayButtonSound();
    ClearLevelEnds();
    StartRoutine(UnScrollNow());
    isRestart = true;
}

void LevelFailMenuUIHandler::Home() {
    if (!TakeChoice()) {
        return;
    }
    HideTrain();
    SoundManager::soundManager->PlayButtonSound();
    ClearLevelEnds();
    GameManager::gameManager->ChangeGameState(GameState::MainMenu);
    isHome = true;
    StartRoutine(UnScrollNow());
}

void LevelFailMenuUIHandler::OnDisable() {
    choosing_ = false;
    if (isRestart) {
        isRestart = false;
        // The overlay before the level goes on a restart, after it on the way home.
        TearDownLevel(runtime());
        MenuHandler::menuHandler->gameplayHandler->SpawnLevel();
    } else if (isHome) {
        isHome = false;
        TearDownLevelThenShowOverlay(runtime());
        MenuHandler::menuHandler->DisplayMainMenu();
    }
}

}  // namespace trainsim
