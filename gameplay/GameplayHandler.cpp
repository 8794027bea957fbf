/*
 * Spawns the current level whenever the screen is enabled, then watches two flags that other code
 * raises when a run succeeds or fails. Update turns a raised flag into its sequence of menu,
 * sound, state change and log entry. A private latch per outcome stops the sequence from repeating
 * while the flag stays up, and both latches fall once both flags are clear.
 */
#include "gameplay/GameplayHandler.h"

#include <utility>

#include "ads/AdsManager.h"
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "gameplay/LevelManager.h"
#include "gameplay/TimerScript.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

void GameplayHandler::OnEnable() {
    if (!pauseAttached_ && PauseBtn) {
        pauseAttached_ = true;
        PauseBtn->onClick.AddListener([self = Ref<GameplayHandler>(this)] { self->PauseGame(); });
    }
    // Registered before spawning, so level scripts that look up this handler through the menu
    // handler can find it.
    MenuHandler::menuHandler->gameplayHandler = this;
    SpawnLevel();
}

void GameplayHandler::Update() {
    if (runtime().input().GetBackKeyDown()) {
        PauseGame();
    }
    // Must run before the flags are tested, or a latch left from the last level end would swallow
    // the next one.
    ForgetEndedSequencesOnceCleared();
    if (!isLevelFailed) {
        // Cleared by a screen button before its sequence ran: that cause is no longer news.
        pendingFailReason_.clear();
    }
    if (isLevelComplete && !completeSequenceRan_) {
        ShowLevelComplete();
    }
    if (isLevelFailed && !failSequenceRan_) {
        ShowLevelFailed();
    }
}

void GameplayHandler::ForgetEndedSequencesOnceCleared() {
    if (!isLevelComplete && !isLevelFailed) {
        completeSequenceRan_ = false;
        failSequenceRan_ = false;
    }
}

void GameplayHandler::SpawnLevel() {
    // The index is zero-based, and at() throws when no level has that number.
    const Ref<Template>& level = Levels.at(static_cast<std::size_t>(GameConstants::CurrentLevel));
    SpawnedLevel =
        Instantiate(runtime(), *level, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

Ref<LevelManager> GameplayHandler::CurrentSpawnedLevel() const {
    return SpawnedLevel ? SpawnedLevel->GetComponent<LevelManager>() : Ref<LevelManager>();
}

void GameplayHandler::displayTimerScript() {
    CurrentSpawnedLevel()->timerScript->gameObject().SetActive(true);
}

void GameplayHandler::PauseGame() {
    SoundManager::soundManager->PlayButtonSound();
    GameManager::gameManager->ChangeGameState(GameState::LevelPaused);
    PauseMenu->SetActive(true);
}

void GameplayHandler::ShowLevelComplete() {
    // Repeated here because a direct call may come before Update has noticed the cleared flags.
    ForgetEndedSequencesOnceCleared();
    if (completeSequenceRan_) {
        return;
    }
    completeSequenceRan_ = true;
    // A direct call may arrive with the flag down; left down, the latch would be dropped at the
    // next check and another call would replay the sequence.
    isLevelComplete = true;
    SoundManager::soundManager->StopMusic();
    SoundManager::soundManager->PlayLevelCompleteMusic();
    LevelCompleteMenu->SetActive(true);
    GameManager::gameManager->ChangeGameState(GameState::LevelComplete);
    UnlockNextLevel();
    AdsManager::Instance->AdsLog("User Completed Level: " +
                                 std::to_string(GameConstants::CurrentLevel));
}

// Only finishing the newest unlocked level opens another. With 3 stored, finishing level index 2
// stores 4, while replaying index 0 changes nothing. At the full count nothing is added.
void GameplayHandler::UnlockNextLevel() {
    const std::int32_t unlocked = GameConstants::ReturnIntPrefsData(
        GameConstants::LevelsUnlockedPrefs, GameConstants::TotalLevelsUnlocked);
    // The cap is tested on the stored count: the cached one lags behind when levels are played
    // in a row, which would let the stored count pass the number of levels.
    if (unlocked == GameConstants::CurrentLevel + 1 &&
        unlocked < GameConstants::TotalLevelsInGame) {
        GameConstants::SavePrefsData(GameConstants::LevelsUnlockedPrefs, unlocked + 1);
    }
}

void GameplayHandler::ShowLevelFailed() {
    ForgetEndedSequencesOnceCleared();
    if (failSequenceRan_) {
        return;
    }
    failSequenceRan_ = true;
    isLevelFailed = true;
    // A failure raised by the flag alone leaves no pending cause, so the reason becomes empty
    // instead of keeping the previous run's. The clear is needed because a moved-from string has
    // unspecified contents.
    failReason_ = std::move(pendingFailReason_);
    pendingFailReason_.clear();
    LevelFailMenu->SetActive(true);
    SoundManager::soundManager->PlayLevelFailMusic();
    GameManager::gameManager->ChangeGameState(GameState::LevelFailed);
    AdsManager::Instance->AdsLog("User Failed Level: " +
                                 std::to_string(GameConstants::CurrentLevel));
}

// If RaiseFailure has already given "Over the speed limit" this frame, a call here with "Out of
// time" shows the failure at once but tells the speed limit.
void GameplayHandler::FailLevel(std::string reason) {
    ForgetEndedSequencesOnceCleared();
    if (!isLevelFailed && !failSequenceRan_) {
        pendingFailReason_ = std::move(reason);
    }
    ShowLevelFailed();
}

// The cause and the flag are set together, since Update discards a pending cause while the flag is
// down.
void GameplayHandler::RaiseFailure(std::string reason) {
    if (!isLevelFailed) {
        pendingFailReason_ = std::move(reason);
    }
    isLevelFailed = true;
}

}  // namespace trainsim
