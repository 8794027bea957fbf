#include "core/LoadingHandler.h"

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

void LoadingHandler::OnEnable() {
    StartRoutine(LoadingScreen());
}

Routine LoadingHandler::LoadingScreen() {
    GameManager::gameManager->isLoading = true;
    co_await WaitForSeconds(runtime().random().Range(kMinSeconds, kMaxSeconds));
    // Nothing but the splash has changed the state yet: the menu has still to be shown.
    if (GameManager::gameManager->PreviousState == GameState::Initialization_VideoSplash) {
        MenuHandler::menuHandler->DisplayMainMenu();
    }
    gameObject().SetActive(false);
}

void LoadingHandler::OnDisable() {
    // One flag for every overlay: the first to close clears it.
    GameManager::gameManager->isLoading = false;
    if (GameManager::gameManager->CurrentState == GameState::Gameplay) {
        GameConstants::isInGameplay = true;
    }
    runtime().application().UnloadUnusedAssets();
    runtime().Destroy(gameObject());
}

}  // namespace trainsim
