/*
 * Start finds the label among the current level's panel buttons and the controller on this same
 * object; after that, Update reads the speed in both units and writes the selected one.
 */
#include "gameplay/TrainSpeedMonitor.h"

#include "core/MenuHandler.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/NumberFormat.h"

namespace trainsim {

std::string TrainSpeedMonitor::Label(float speed, SpeedUnits unit) {
    return FormatWhole(speed, 1) + (unit == SpeedUnits::kph ? " KPH" : " MPH");
}

void TrainSpeedMonitor::Start() {
    const Ref<LevelManager> level =
        MenuHandler::menuHandler->gameplayHandler->CurrentSpawnedLevel();
    outputText = level->GpButtons->GetComponentInChildren<Text>();
    _trainController = gameObject().GetComponent<TrainController>();
}

void TrainSpeedMonitor::Update() {
    kph = _trainController->SpeedKph();
    mph = _trainController->SpeedMph();
    // Without a label the two speed fields are still refreshed; only the text is skipped.
    if (outputText) {
        outputText->SetText(Label(speedUnit == SpeedUnits::kph ? kph : mph, speedUnit));
    }
}

}  // namespace trainsim
