#include "gameplay/DemoUI_v3.h"

#include "core/MenuHandler.h"
#include "gameplay/FailReasons.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "platform/tween/Tweens.h"

namespace trainsim {

void DemoUI_v3::Start() {
    const Ref<LevelManager> level =
        MenuHandler::menuHandler->gameplayHandler->CurrentSpawnedLevel();
    const Ref<TrainController> controller =
        level->MyTrain->GetComponentInChildren<TrainController>();
    tpm = controller->gameObject().GetComponent<TrainSpeedMonitor>();
    train = controller;
}

void DemoUI_v3::Update() {
    speed = tpm->kph;
    if (maxSpeedSlider) {
        train->maxSpeed = maxSpeedSlider->value;
    }
    if (accelerationSlider) {
        train->acceleration = accelerationSlider->value;
    }
    if (brakeSlider) {
        train->brake = brakeSlider->value;
    }
    const Ref<LevelManager> level =
        MenuHandler::menuHandler->gameplayHandler->CurrentSpawnedLevel();
    // Tested in km/h whatever unit the label shows. Every frame above starts its own wait: the
    // level fails three seconds after the first, whatever the train does afterwards.
    if (speed > level->SpeedLimitAllocated) {
        SpeedWarning->gameObject().SetActive(true);
        FadeAlpha(*SpeedWarning, 0.0f, kWarningFadeSeconds);
        StartRoutine(Wait());
    }
}

Routine DemoUI_v3::Wait() {
    co_await WaitForSeconds(kFailDelaySeconds);
    MenuHandler::menuHandler->gameplayHandler->RaiseFailure(fail_reason::kOverTheLimit);
}

void DemoUI_v3::ToggleLights() {
    train->ToggleLights();
}

void DemoUI_v3::Honk() {
    train->Honk();
}

}  // namespace trainsim
