/*
 * Helpers that keep no state of their own and reach the played level through the menu handler's
 * gameplay controller. A teardown destroys whatever CurrentSpawnedLevel returns at that moment, so
 * it needs a spawned level and has to run before the next one is spawned. The routines hand
 * control back at each wait and finish over later frames.
 */
#include "screens/ScreenParts.h"

#include <string>

#include "core/MenuHandler.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/Tweens.h"
#include "screens/StoreManager.h"

namespace trainsim {

namespace {

constexpr double kCoinsStepSeconds = 0.001;
constexpr double kTotalStepSeconds = 0.0001;

void DestroyLevelObjects(Runtime& runtime) {
    LevelManager& level = *MenuHandler::menuHandler->gameplayHandler->CurrentSpawnedLevel();
    // A level left before its start has shown the objective has no panel or train yet.
    if (level.GpButtons) {
        runtime.Destroy(*level.GpButtons);
    }
    if (level.MyTrain) {
        runtime.Destroy(*level.MyTrain);
    }
    // Last, because the panel and the train are read from the level's own fields.
    runtime.Destroy(level.gameObject());
}

void ShowOverlay(Runtime& runtime) {
    runtime.GetService<Assets>().InstantiateResource("Loading-Screen");
}

}  // namespace

void TearDownLevel(Runtime& runtime) {
    ShowOverlay(runtime);
    DestroyLevelObjects(runtime);
}

void TearDownLevelThenShowOverlay(Runtime& runtime) {
    DestroyLevelObjects(runtime);
    ShowOverlay(runtime);
}

void HideTrain() {
    if (const Ref<GameObject> train =
            MenuHandler::menuHandler->gameplayHandler->CurrentSpawnedLevel()->MyTrain) {
        train->SetActive(false);
    }
}

void ClearLevelEnds() {
    GameplayHandler& gameplay = *MenuHandler::menuHandler->gameplayHandler;
    gameplay.isLevelComplete = false;
    gameplay.isLevelFailed = false;
}

// The parameters are taken by value because the coroutine keeps its copies across the wait, when
// the caller's locals may be gone.
Routine PopIn(Ref<GameObject> panel, float seconds, std::function<void()> then) {
    ScaleTo(*panel, 1.0f, seconds);
    co_await WaitForSeconds(seconds);
    if (then) {
        then();
    }
}

Routine ShrinkAway(Ref<GameObject> panel, Ref<GameObject> screen, float seconds) {
    ScaleTo(*panel, 0.0f, seconds);
    co_await WaitForSeconds(seconds);
    // Comes after the wait, since deactivating earlier would hide the shrink.
    screen->SetActive(false);
}

Routine ShowScoreCountUp(Ref<Text> CoinsEarned, Ref<Text> TotalCoinEarned,
                         std::function<std::int32_t()> reward) {
    // A wider counter than the balance: counting up to the largest balance must end.
    for (std::int64_t i = 0; i <= reward(); ++i) {
        co_await WaitForSeconds(kCoinsStepSeconds);
        CoinsEarned->SetText("coins earned:\t\t" + std::to_string(i));
    }
    // With one step per frame at most, the time grows with the balance: at 60 frames a second, 600
    // coins take at least ten seconds.
    for (std::int64_t i = 0; i <= StoreManager::storeManager->GetTotalEarnedCoins(); ++i) {
        co_await WaitForSeconds(kTotalStepSeconds);
        TotalCoinEarned->SetText("total coins:\t\t\t" + std::to_string(i));
    }
}

}  // namespace trainsim
