#include "core/GameManager.h"

#include "ads/AdsManager.h"
#include "core/DialogPopup.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/FieldCodec.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

void GameManager::Awake() {
    // A boot scene loaded again brings a second owner; the first keeps the state.
    if (!gameManager) {
        gameManager = this;
        runtime().DontDestroyOnLoad(gameObject());
    } else {
        runtime().Destroy(gameObject());
    }
}

void GameManager::ChangeGameState(GameState state) {
    PreviousState = CurrentState;
    CurrentState = state;
    runtime().trace().Emit("state",
                           {{"from", Encode(PreviousState)}, {"to", Encode(CurrentState)}});
    if (ShowNoAds) {
        return;
    }
    if (state == GameState::LevelComplete || state == GameState::LevelFailed) {
        AdsManager::Instance->ShowGameOverAd();
    } else if (state == GameState::LevelPaused) {
        AdsManager::Instance->ShowLevelPauseAd();
    }
}

void GameManager::BackFromGameplay() {
    AdsManager::Instance->ShowBackToMenuAd();
}

void GameManager::CreateDialoug(const std::string& Heading, const std::string& Message) {
    Ref<GameObject> popup = runtime().GetService<Assets>().InstantiateResource("Dialoug Popup");
    Ref<DialogPopup> dialog = popup->GetComponentInChildren<DialogPopup>(true);
    dialog->DialougPopInit(Heading, Message);
}

}  // namespace trainsim
