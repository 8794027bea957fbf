/*
 * Turns a press into an action in two steps: the button's handler takes the latch, records its
 * choice in a flag and starts the shrink, and OnDisable acts on the flag once that routine has
 * switched the screen off. Resume sets no flag, so its closing tears nothing down.
 */
#include "screens/PauseMenuUIHandler.h"

#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/TimerScript.h"
#include "platform/tween/Tweens.h"
#include "screens/ScreenParts.h"

namespace trainsim {

void PauseMenuUIHandler::Awake() {
    DialougRef->transform().localScale = glm::vec3(0.0f);
}

void PauseMenuUIHandler::OnEnable() {
    StartRoutine(ScrollNow());
    // Listeners accumulate, so without this guard a second activation would leave two handlers on
    // each button.
    if (!attached_) {
        attached_ = true;
        const Ref<PauseMenuUIHandler> self(this);
        ResumeBtn->onClick.AddListener([self] { self->Resume(); });
        RestartBtn->onClick.AddListener([self] { self->Restart(); });
        HomeBtn->onClick.AddListener([self] { self->Home(); });
    }
}

Routine PauseMenuUIHandler::ScrollNow() {
    return PopIn(DialougRef, ScaleSpeed);
}

Routine PauseMenuUIHandler::UnScrollNow() {
    return ShrinkAway(DialougRef, Ref<GameObject>(gameObject()), ScaleSpeed);
}

void PauseMenuUIHandler::Resume() {
    if (!choice_.Take()) {
        return;
    }
    // Cleared at the press, so the countdown does not wait for the panel to shrink.
    MenuHandler::menuHandler->gameplayHandler->CurrentSpawnedLevel()->timerScript->stopTimer =
        false;
    SoundManager::soundManager->PlayButtonSound();
    StartRoutine(UnScrollNow());
}

void PauseMenuUIHandler::Restart() {
    if (!choice_.Take()) {
        return;
    }
    SoundManager::soundManager->PlayButtonSound();
    ClearLevelEnds();
    isRestart = true;
    StartRoutine(UnScrollNow());
}

void PauseMenuUIHandler::Home() {
    if (!choice_.Take()) {
        return;
    }
    SoundManager::soundManager->PlayButtonSound();
    ClearLevelEnds();
    GameManager::gameManager->ChangeGameState(GameState::MainMenu);
    isHome = true;
    StartRoutine(UnScrollNow());
}

void PauseMenuUIHandler::OnDisable() {
    // Reopens the latch for the next showing; otherwise every later press would be refused.
    choice_.Release();
    if (isRestart) {
        // Cleared before the work, so a later deactivation does not repeat the teardown.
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
