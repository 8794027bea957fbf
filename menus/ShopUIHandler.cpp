/*
 * Runs the shop screen: the back button hides it and returns the game to the main menu, and a
 * completed rewarded video adds to the stored coin total.
 */
#include "menus/ShopUIHandler.h"

#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "screens/StoreManager.h"

namespace trainsim {

void PayVideoReward() {
    StoreManager& wallet = *StoreManager::storeManager;
    wallet.SetTotalEarnedCoins(
        StoreManager::Credited(wallet.GetTotalEarnedCoins(), wallet.VideoReward));
}

void ShopUIHandler::Awake() {
    // The menu is looked up under the shop's own parent; without a parent, MainMenu keeps the
    // reference it had.
    if (GameObject* parent = gameObject().Parent()) {
        MainMenu = parent->FindChild("Main Menu");
    }
}

void ShopUIHandler::Start() {
    BackBtn->onClick.AddListener([self = Ref<ShopUIHandler>(this)] { self->Back(); });
}

void ShopUIHandler::RewardedVideoCompleteAction() {
    PayVideoReward();
}

void ShopUIHandler::Back() {
    SoundManager::soundManager->PlayButtonSound();
    MainMenu->SetActive(true);
    GameManager::gameManager->ChangeGameState(GameState::MainMenu);
    gameObject().SetActive(false);
}

}  // namespace trainsim
