/*
 * Leads from the main menu to its sub-screens and handles the advertising tied to it. Awake finds
 * the screens by name among this object's siblings and hands the level screen and its buttons to
 * the menu handler. Start then wires the buttons, the four screen buttons sharing one path that
 * ends in Open, and launches the routine that waits for loading to finish. The banner requested in
 * Start is released when the menu is destroyed.
 */
#include "menus/MainMenuUIHandler.h"

#include "ads/AdsManager.h"
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "menus/LevelSelectionUIHandler.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

// An object without a parent has no siblings, so the result is then an empty reference.
Ref<GameObject> MainMenuUIHandler::Sibling(const char* name) const {
    GameObject* parent = gameObject().Parent();
    return parent != nullptr ? parent->FindChild(name) : Ref<GameObject>();
}

void MainMenuUIHandler::Awake() {
    // The sub-screens start hidden; they are found by name all the same.
    LevelSelection = Sibling("Level Selection");
    Shop = Sibling("Shop");
    Settings = Sibling("Settings");
    CharacterSelection = Sibling("Character Selection");
    // The level screen must exist and carry this component, since both are used at once without a
    // check.
    const Ref<LevelSelectionUIHandler> levels =
        LevelSelection->GetComponent<LevelSelectionUIHandler>();
    MenuHandler::menuHandler->SetLevelSelectionUI(levels);
    MenuHandler::menuHandler->SetLevels(levels->Levels);
}

void MainMenuUIHandler::Start() {
    const Ref<MainMenuUIHandler> self(this);
    // Captures which member to open rather than its present value, so the screen is read from this
    // handler at the moment of the click.
    auto opens = [self](Ref<GameObject> MainMenuUIHandler::*screen, GameState state) {
        return [self, screen, state] { self->Open((*self).*screen, static_cast<int>(state)); };
    };
    PlayBtn->onClick.AddListener(
        opens(&MainMenuUIHandler::LevelSelection, GameState::LevelSelection));
    RateUsBtn->onClick.AddListener([] {
        SoundManager::soundManager->PlayButtonSound();
        AdsManager::Instance->ShowRateDialoug();
    });
    MoreAppsBtn->onClick.AddListener([] {
        SoundManager::soundManager->PlayButtonSound();
        AdsManager::Instance->OpenMoreApps();
    });
    SettingsBtn->onClick.AddListener(opens(&MainMenuUIHandler::Settings, GameState::GameSettings));
    ShopBtn->onClick.AddListener(opens(&MainMenuUIHandler::Shop, GameState::Shop));
    CharacterSelectionBtn->onClick.AddListener(
        opens(&MainMenuUIHandler::CharacterSelection, GameState::CharacterSelection));
    StartRoutine(ShowBackMenuAds());
    AdsManager::Instance->ShowAdmobBannerAd();
    startedBanner_ = true;
}

// The new screen is shown and the state changed before this menu deactivates itself, which comes
// last.
void MainMenuUIHandler::Open(const Ref<GameObject>& screen, int state) {
    SoundManager::soundManager->PlayButtonSound();
    screen->SetActive(true);
    GameManager::gameManager->ChangeGameState(static_cast<GameState>(state));
    gameObject().SetActive(false);
}

void MainMenuUIHandler::Update() {
    if (runtime().input().GetBackKeyDown()) {
        AdsManager::Instance->ShowExitMenu();
    }
}

void MainMenuUIHandler::OnDestroy() {
    // The flag is set at the end of Start, so a menu destroyed before then releases no banner it
    // never asked for. The manager is checked because it may be gone first.
    if (AdsManager::Instance && startedBanner_) {
        AdsManager::Instance->ReleaseMenuBanner();
    }
}

Routine MainMenuUIHandler::ShowBackMenuAds() {
    // Once per return from a level, after its overlay has gone; never on the first menu.
    auto overlayGone = [] { return !GameManager::gameManager->isLoading; };
    co_await WaitUntil(overlayGone);
    // The flag is cleared as it is used, so a later menu asks for the ad again only if the flag
    // has been set once more.
    if (GameConstants::isInGameplay) {
        GameConstants::isInGameplay = false;
        AdsManager::Instance->ShowBackToMenuAd();
    }
}

}  // namespace trainsim
