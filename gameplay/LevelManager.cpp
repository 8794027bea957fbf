/*
 * Runs a level's opening as one routine: theme the scenery, show the objective, set the timer,
 * then spawn the driving panel and the train. A cut-scene level waits a fixed delay, others wait
 * for loading to end. The menu handler supplies the materials and templates, and the global level
 * and train selections choose among them.
 */
#include "gameplay/LevelManager.h"

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/TimerScript.h"
#include "platform/camera/FollowCamera.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

namespace {
const char* const kObjectiveHeading = "Level Objective";
}

void LevelManager::Start() {
    StartRoutine(StartSequence());
}

void LevelManager::ShowSecondaryObjectives(std::int32_t index) {
    // The index must be within SecondaryObjectives; at() throws for a negative or too large one.
    GameManager::gameManager->CreateDialoug(
        kObjectiveHeading, SecondaryObjectives.at(static_cast<std::size_t>(index)));
}

void LevelManager::ThemeScenery() {
    MenuHandler& host = *MenuHandler::menuHandler;
    // Even level indices are green, odd ones snow; the materials are shared by the whole scene.
    const bool green = GameConstants::CurrentLevel % 2 == 0;
    host.Palms->mainTexture = green ? host.GreenPalms : host.WhitePalms;
    host.Terrain->mainTexture = green ? host.GreenSurface : host.SnowSurface;
    host.Mountains->mainTexture = green ? host.GreenMountains : host.SnowMountains;
    host.Rocks->mainTexture = green ? host.GreenRocks : host.SnowRocks;
}

Routine LevelManager::StartSequence() {
    ThemeScenery();
    if (ContainsCutScene) {
        co_await WaitForSeconds(CutSceneDelay);
        GameManager::gameManager->CreateDialoug(kObjectiveHeading, PrimaryObjectives);
        // MyTrain is not spawned yet when this event is invoked, so its listeners cannot count on
        // the train.
        OnCutSceneEndEvent.Invoke();
    } else {
        // The loading overlay that came with the level has closed.
        auto levelMayBegin = [] {
            return GameConstants::isInGameplay && !GameManager::gameManager->isLoading;
        };
        // Both conditions are polled, since being in gameplay does not by itself mean that the
        // loading has ended.
        co_await WaitUntil(levelMayBegin);
        GameManager::gameManager->CreateDialoug(kObjectiveHeading, PrimaryObjectives);
    }
    timerScript->time = timeAloted;
    SpawnPanelAndTrain();
}

void LevelManager::SpawnPanelAndTrain() {
    MenuHandler& host = *MenuHandler::menuHandler;
    // The panel is stored on the handler's current level, not directly on this object.
    host.gameplayHandler->CurrentSpawnedLevel()->GpButtons =
        Instantiate(runtime(), *host.GpButtons, transform().Position(), transform().Rotation());
    const Ref<Template>& trainTemplate =
        host.train.at(static_cast<std::size_t>(GameConstants::CurrentSelectedCharacter));
    const Transform& spawn = PlayerSpawnPoint->transform();
    MyTrain = Instantiate(runtime(), *trainTemplate, spawn.Position(), spawn.Rotation());
    // The train template needs a TrainController on itself or a child, because the camera target
    // is taken from it on the next line.
    MyTrainCam = MyTrain->GetComponentInChildren<TrainController>();
    FollowCamera::Main(runtime())->SetTarget(Ref<GameObject>(MyTrainCam->gameObject()));
}

}  // namespace trainsim
