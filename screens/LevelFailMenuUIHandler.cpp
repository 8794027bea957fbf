#include "screens/LevelFailMenuUIHandler.h"

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "gameplay/GameplayHandler.h"
#include "platform/tween/Tweens.h"
#include "screens/ScreenParts.h"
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
    return PopIn(DialougRef, ScaleSpeed, [self = Ref<LevelFailMenuUIHandler>(this)] {
        self->StartRoutine(self->ShowScore());
    });
}

Routine LevelFailMenuUIHandler::ShowScore() {
    return ShowScoreCountUp(CoinsEarned, TotalCoinEarned, [] { return Consolation(); });
}

Routine LevelFailMenuUIHandler::UnScrollNow() {
    return ShrinkAway(DialougRef, Ref<GameObject>(gameObject()), ScaleSpeed);
}

void LevelFailMenuUIHandler::Restart() {
    if (!choice_.Take()) {
        return;
    }
    HideTrain();
    SoundManager::soundManager->PlayButtonSound();
    ClearLevelEnds();
    StartRoutine(UnScrollNow());
    isRestart = true;
}

void LevelFailMenuUIHandler::Home() {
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

void LevelFailMenuUIHandler::OnDisable() {
    choice_.Release();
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
