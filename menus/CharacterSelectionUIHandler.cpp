/*
 * Browses the train catalogue by an index kept in CurrentSelectedCharacter. An arrow click swaps
 * the displayed model, then the labels, the arrows and the lock state are set again from the new
 * index. Whether a train is unlocked is read from the preferences, and unlocking goes through the
 * store's wallet before the preference is written. Awake has to find the background and the main
 * menu before OnEnable and the exits use them. Both ways out restore the main menu and deactivate
 * this object last.
 */
#include "menus/CharacterSelectionUIHandler.h"

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "menus/SelectedCharacterTraits.h"
#include "menus/ShopUIHandler.h"
#include "platform/prefs/PrefsStore.h"
#include "screens/StoreManager.h"

namespace trainsim {

namespace {

SelectedCharacterTraits& Catalogue() {
    return *SelectedCharacterTraits::CharacterTraits;
}

// Each handler plays the click first.
template <class F>
std::function<void()> Clicked(Ref<CharacterSelectionUIHandler> self, F action) {
    // The actions passed in capture nothing and receive the handler as an argument; the returned
    // callback holds the reference for them.
    return [self, action] {
        SoundManager::soundManager->PlayButtonSound();
        action(*self);
    };
}

}  // namespace

void CharacterSelectionUIHandler::Awake() {
    // With no parent, both fields keep whatever the scene data gave them.
    if (GameObject* parent = gameObject().Parent()) {
        MainMenu = parent->FindChild("Main Menu");
        Bg = parent->FindChild("Bg");
    }
}

void CharacterSelectionUIHandler::OnEnable() {
    MenuHandler::menuHandler->CharacterSelection->SetActive(true);
    Catalogue().SelectionCamera->SetActive(true);
    Bg->SetActive(false);
}

void CharacterSelectionUIHandler::OnDisable() {
    // Undoes only the first step of OnEnable. The camera and the background are put back by
    // LeaveToMainMenu and Select before they deactivate this object.
    if (MenuHandler::menuHandler && MenuHandler::menuHandler->CharacterSelection) {
        MenuHandler::menuHandler->CharacterSelection->SetActive(false);
    }
}

void CharacterSelectionUIHandler::Start() {
    // Browsing starts at the first train, whatever index the field held before.
    CurrentSelectedCharacter = 0;
    const Ref<CharacterSelectionUIHandler> self(this);
    LeftBtn->onClick.AddListener(Clicked(self, [](auto& s) { s.SelectionStateHandler(false); }));
    RightBtn->onClick.AddListener(Clicked(self, [](auto& s) { s.SelectionStateHandler(true); }));
    BackBtn->onClick.AddListener(Clicked(self, [](auto& s) { s.Back(); }));
    UnlockCharacterBtn->onClick.AddListener(
        Clicked(self, [](auto& s) { s.UnlockCharacter(s.CurrentSelectedCharacter); }));
    SelectBtn->onClick.AddListener(Clicked(self, [](auto& s) { s.Select(); }));
    ShowLabels();
    ScrollState();
    CheckCharacterUnlockState();
}

void CharacterSelectionUIHandler::ShowLabels() {
    CharacterInfo->SetText(Catalogue().ReturnCharacterInfo(CurrentSelectedCharacter));
    CharacterName->SetText(Catalogue().ReturnCharacterName(CurrentSelectedCharacter));
}

void CharacterSelectionUIHandler::ScrollState() {
    const auto trains = static_cast<std::int32_t>(Catalogue()._CharacterAttributes.size());
    // No wrapping round: the hidden buttons are the bounds.
    LeftBtn->gameObject().SetActive(CurrentSelectedCharacter > 0);
    // With three trains the right arrow shows at 0 and 1 and hides at 2. The size is made signed
    // first, so an empty catalogue compares 0 with -1 and hides both arrows instead of wrapping to
    // a huge number.
    RightBtn->gameObject().SetActive(CurrentSelectedCharacter < trains - 1);
}

// True steps to the next train, false to the previous one. There is no bound check here:
// ScrollState must have hidden the arrow at either end, as an index outside the catalogue throws
// when the model is looked up.
void CharacterSelectionUIHandler::SelectionStateHandler(bool temp) {
    // The old model is hidden while the index still points at it; moving the index first would
    // leave it on display beside the new one.
    Catalogue().CharacterDisplayStatus(CurrentSelectedCharacter, false);
    CurrentSelectedCharacter += temp ? 1 : -1;
    ScrollState();
    Catalogue().CharacterDisplayStatus(CurrentSelectedCharacter, true);
    ShowLabels();
    CheckCharacterUnlockState();
}

// Falls back to the cost text's own object when it has no parent, so callers have something to
// show or hide in either case.
GameObject& CharacterSelectionUIHandler::CostPanel() const {
    GameObject* panel = CharacterCost->gameObject().Parent();
    return panel != nullptr ? *panel : CharacterCost->gameObject();
}

void CharacterSelectionUIHandler::CheckCharacterUnlockState() {
    // A train with no stored value reads as 0 and so counts as locked; only a stored 1 unlocks it.
    const bool unlocked =
        GameConstants::ReturnIntPrefsData(
            GameConstants::UnlockedCharacterPrefs(CurrentSelectedCharacter), 0) == 1;
    SelectBtn->gameObject().SetActive(unlocked);
    CostPanel().SetActive(!unlocked);
    UnlockCharacterBtn->gameObject().SetActive(!unlocked);
    // The price is written only for a locked train, because the panel holding it is hidden
    // otherwise.
    if (!unlocked) {
        CharacterCost->SetText(
            std::to_string(Catalogue().ReturnCharacterPrice(CurrentSelectedCharacter)));
    }
}

void CharacterSelectionUIHandler::UnlockCharacter(std::int32_t CharacterIndex) {
    StoreManager& wallet = *StoreManager::storeManager;
    // A refused purchase ends here with a dialog, before the balance or the unlock preference is
    // touched.
    if (!wallet.BuyCurrentProduct(CharacterIndex)) {
        GameManager::gameManager->CreateDialoug(
            "Not Enough Coins", "You do not have enough coins to buy this product.");
        return;
    }
    // A balance of 500 and a price of 200 give 300, which is both kept in the field and handed
    // back to the wallet.
    const std::int32_t balance = wallet.GetTotalEarnedCoins();
    const std::int32_t price = wallet.ReturnCostOfProduct(CharacterIndex);
    CurrencyAfterDeductions = balance - price;
    wallet.SetTotalEarnedCoins(balance - price);
    // A refusal is logged by the store; the key is ours and always storable.
    static_cast<void>(GameConstants::Prefs().SetInt(
        GameConstants::UnlockedCharacterPrefs(CurrentSelectedCharacter), 1));
    // Sets the same three switches as CheckCharacterUnlockState does for an unlocked train,
    // without reading the preference again.
    CostPanel().SetActive(false);
    SelectBtn->gameObject().SetActive(true);
    UnlockCharacterBtn->gameObject().SetActive(false);
}

void CharacterSelectionUIHandler::RewardedVideoCompleteAction() {
    PayVideoReward();
}

void CharacterSelectionUIHandler::LeaveToMainMenu() {
    Bg->SetActive(true);
    MainMenu->SetActive(true);
    Catalogue().SelectionCamera->SetActive(false);
    GameManager::gameManager->ChangeGameState(GameState::MainMenu);
    gameObject().SetActive(false);
}

void CharacterSelectionUIHandler::Back() {
    LeaveToMainMenu();
}

void CharacterSelectionUIHandler::Select() {
    // This is the choice that lasts beyond the screen; browsing changes only the member of the
    // same name. No lock check is needed, since the button is shown only for an unlocked train.
    GameConstants::CurrentSelectedCharacter = CurrentSelectedCharacter;
    Catalogue().SelectionCamera->SetActive(false);
    Bg->SetActive(true);
    MainMenu->SetActive(true);
    GameManager::gameManager->ChangeGameState(GameState::MainMenu);
    gameObject().SetActive(false);
}

}  // namespace trainsim
