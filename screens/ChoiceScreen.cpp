#include "screens/ChoiceScreen.h"

#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/TimerScript.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/Tweens.h"

namespace trainsim {

namespace {

GameplayHandler& Gameplay() {
    return *MenuHandler::menuHandler->gameplayHandler;
}

LevelManager& PlayedLevel() {
    return *Gameplay().CurrentSpawnedLevel();
}

void DestroyLevelObjects(Runtime& runtime) {
    LevelManager& level = PlayedLevel();
    // A level left before its start has shown the objective has no panel or train yet.
    if (level.GpButtons) {
        runtime.Destroy(*level.GpButtons);
    }
    if (level.MyTrain) {
        runtime.Destroy(*level.MyTrain);
    }
    runtime.Destroy(level.gameObject());
}

void ShowOverlay(Runtime& runtime) {
    runtime.GetService<Assets>().InstantiateResource("Loading-Screen");
}

// The loading overlay, then the level's driving panel, its train and the level itself; or the
// same objects first and the overlay after them.
void TearDownLevel(Runtime& runtime, bool overlayFirst) {
    if (overlayFirst) {
        ShowOverlay(runtime);
    }
    DestroyLevelObjects(runtime);
    if (!overlayFirst) {
        ShowOverlay(runtime);
    }
}

void HideTrain() {
    if (const Ref<GameObject> train = PlayedLevel().MyTrain) {
        train->SetActive(false);
    }
}

// Clears both of the gameplay controller's result flags: the next attempt may end again.
void ClearLevelEnds() {
    Gameplay().isLevelComplete = false;
    Gameplay().isLevelFailed = false;
}

}  // namespace

void ChoiceScreen::Awake() {
    // Closed until the first showing pops it in.
    DialougRef->transform().localScale = glm::vec3(0.0f);
}

void ChoiceScreen::OnEnable() {
    StartRoutine(ScrollNow());
    Shown();
    // Once: the screen is shown again and again, and a click must run its choice once.
    if (!attached_) {
        attached_ = true;
        const Ref<ChoiceScreen> self(this);
        for (const Press& press : Presses()) {
            press.button->onClick.AddListener(
                [self, choice = press.choice] { self->Choose(choice); });
        }
    }
}

Routine ChoiceScreen::ScrollNow() {
    ScaleTo(*DialougRef, 1.0f, ScaleSpeed);
    co_await WaitForSeconds(ScaleSpeed);
    PoppedIn();
}

Routine ChoiceScreen::UnScrollNow() {
    ScaleTo(*DialougRef, 0.0f, ScaleSpeed);
    co_await WaitForSeconds(ScaleSpeed);
    gameObject().SetActive(false);
}

bool* ChoiceScreen::Pending(Choice choice) {
    switch (choice) {
        case Choice::Restart:
            return &isRestart;
        case Choice::Home:
            return &isHome;
        case Choice::Resume:
        case Choice::Next:
            break;
    }
    return nullptr;
}

void ChoiceScreen::Choose(Choice choice) {
    // A second press, while the first shrinks the screen away, is not taken.
    if (taken_) {
        return;
    }
    taken_ = true;
    if (choice == Choice::Resume) {
        // The level goes on behind the closing panel, its countdown with it.
        PlayedLevel().timerScript->stopTimer = false;
    } else if ((choice == Choice::Restart && flow_.trainHidesOnRestart) ||
               (choice == Choice::Home && flow_.trainHidesOnHome)) {
        HideTrain();
    }
    SoundManager::soundManager->PlayButtonSound();
    if (choice != Choice::Resume) {
        ClearLevelEnds();
        if (choice == Choice::Home) {
            GameManager::gameManager->ChangeGameState(GameState::MainMenu);
        }
        if (bool* pending = Pending(choice)) {
            *pending = true;
        }
    }
    StartRoutine(UnScrollNow());
}

void ChoiceScreen::OnDisable() {
    taken_ = false;
    // Examined in this order; a deactivation no button caused finds nothing set.
    for (const Choice choice : {Choice::Restart, Choice::Home, Choice::Next}) {
        if (bool* pending = Pending(choice); pending != nullptr && *pending) {
            *pending = false;
            CarryOut(choice);
            return;
        }
    }
}

void ChoiceScreen::CarryOut(Choice choice) {
    switch (choice) {
        case Choice::Restart:
            TearDownLevel(runtime(), true);
            Gameplay().SpawnLevel();
            break;
        case Choice::Home:
            TearDownLevel(runtime(), !flow_.overlayAfterLevelOnHome);
            MenuHandler::menuHandler->DisplayMainMenu();
            break;
        case Choice::Next:
            TearDownLevel(runtime(), true);
            PlayNextLevel();
            break;
        case Choice::Resume:
            break;
    }
}

}  // namespace trainsim
