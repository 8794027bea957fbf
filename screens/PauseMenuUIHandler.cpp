#include "screens/PauseMenuUIHandler.h"

#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/TimerScript.h"
#include "platform/tween/Tweens.h"
#include "screens/LevelTeardown.h"

namespace trainsim {

void PauseMenuUIHandler::Awake() {
    DialougRef->transform().localScale = glm::vec3(0.0f);
}

void PauseMenuUIHandler::OnEnable() {
    StartRoutine(ScrollNow());
    if (!attached_) {
        attached_ = true;
        const Ref<PauseMenuUIHandler> self(this);
        ResumeBtn->onClick.AddListener([self] { self->Resume(); });
        RestartBtn->onClick.AddListener([self] { self->Restart(); });
        HomeBtn->onClick.AddListener([self] { self->Home(); });
    }
}

Routine PauseMenuUIHandler::ScrollNow() {
    ScaleTo(*DialougRef, 1.0f, ScaleSpeed);
    co_await WaitForSeconds(ScaleSpeed);
}

Routine PauseMenuUIHandler::UnScrollNow() {
    ScaleTo(*DialougRef, 0.0f, ScaleSpeed);
    co_await WaitForSeconds(ScaleSpeed);
    gameObject().SetActive(false);
}

bool PauseMenuUIHandler::TakeChoice() {
    if (choosing_) {
        return false;
    }
    choosing_ = true;
    return true;
}

void PauseMenuUIHandler::Resume() {
    if (!TakeChoice()) {
        return;
    }
    MenuHandler::menuHandler->gameplayHandler->CurrentSpawnedLevel()->timerScript->stopTimer =
        false;
    SoundManager::soundManager->PlayButtonSound();
    StartRoutine(UnScrollNow());
}

void PauseMenuUIHandler::Restart() {
    if (!TakeChoice()) {
        return;
    }
    SoundManager::soundManager->PlayButtonSound();
    ClearLevelEnds();
    isRestart = true;
    StartRoutine(UnScrollNow());
}

void PauseMenuUIHandler::Home() {
    if (!TakeChoice()) {
        return;
    }
    SoundManager::soundManager->PlayButtonSound();
    ClearLevelEnds();
    GameManager::gameManager->ChangeGameState(GameState::MainMenu);
    isHome = true;
    StartRoutine(UnScrollNow());
}

void PauseMenuUIHandler::OnDisable() {
    choosing_ = false;
    if (isRestart) {
        isRestart = false;
        TearDownLevel(runtime());
        MenuHandler::menuHandler->gameplayHandler->SpawnLevel();
    } else if (isHome) {
        isHome = false;
        TearDownLevel(runtime());
        MenuHandler::menuHandler->DisplayMainMenu();
    }
}

}  // namespace trainsim
