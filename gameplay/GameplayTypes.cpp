/*
 * Binds the gameplay component classes to the names that data and automation use for them. A chain
 * opens with the component's name and adds pairs of a string and a member pointer, through which a
 * registry user can get from text to a field or method. The function only fills the registry it is
 * given; the values take effect later, when the components' own callbacks read them.
 */
#include "gameplay/GameplayTypes.h"

#include "gameplay/CameraViews.h"
#include "gameplay/DemoUI_v3.h"
#include "gameplay/DriverHud.h"
#include "gameplay/DrivingControls.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/GenericTriggerHandler.h"
#include "gameplay/LevelCompleteScript.h"
#include "gameplay/LevelFailCube.h"
#include "gameplay/LevelManager.h"
#include "gameplay/SpeedLimitSign.h"
#include "gameplay/StationDropPoint.h"
#include "gameplay/TimerScript.h"
#include "gameplay/TrainSounds.h"
#include "gameplay/TrainSpeedMonitor.h"
#include "platform/runtime/TypeRegistry.h"

namespace trainsim {

// The strings are the contract with the data, not the C++ identifiers: a member can be renamed if
// its string stays, but a changed string no longer matches what the data says.
void RegisterGameplayTypes(TypeRegistry& types) {
    // The two level flags are shared state: LevelCompleteScript sets isLevelComplete, and
    // TrainSounds goes quiet while either is true. ParkingImage is the one indicator that station
    // stops and the finish both fill.
    types.Component<GameplayHandler>("GameplayHandler")
        .Field("PauseBtn", &GameplayHandler::PauseBtn)
        .Field("PauseMenu", &GameplayHandler::PauseMenu)
        .Field("LevelFailMenu", &GameplayHandler::LevelFailMenu)
        .Field("LevelCompleteMenu", &GameplayHandler::LevelCompleteMenu)
        .Field("Levels", &GameplayHandler::Levels)
        .Field("SpawnedLevel", &GameplayHandler::SpawnedLevel)
        .Field("isLevelComplete", &GameplayHandler::isLevelComplete)
        .Field("isLevelFailed", &GameplayHandler::isLevelFailed)
        .Field("ParkingImage", &GameplayHandler::ParkingImage)
        .Field("timerText", &GameplayHandler::timerText)
        .Field("SpeedLimiterText", &GameplayHandler::SpeedLimiterText)
        .Method("PauseGame", &GameplayHandler::PauseGame)
        .Method("ShowLevelComplete", &GameplayHandler::ShowLevelComplete)
        .Method("ShowLevelFailed", &GameplayHandler::ShowLevelFailed);

    // The start sequence copies timeAloted into the timer, so it wins over a time set on the
    // TimerScript itself.
    types.Component<LevelManager>("LevelManager")
        .Field("PrimaryObjectives", &LevelManager::PrimaryObjectives)
        .Field("SecondaryObjectives", &LevelManager::SecondaryObjectives)
        .Field("ContainsCutScene", &LevelManager::ContainsCutScene)
        .Seconds("CutSceneDelay", &LevelManager::CutSceneDelay)
        .Field("OnCutSceneEndEvent", &LevelManager::OnCutSceneEndEvent)
        .Field("PlayerSpawnPoint", &LevelManager::PlayerSpawnPoint)
        .Field("MyTrain", &LevelManager::MyTrain)
        .Field("MyTrainCam", &LevelManager::MyTrainCam)
        .Field("GpButtons", &LevelManager::GpButtons)
        .Seconds("timeAloted", &LevelManager::timeAloted)
        .Field("timerScript", &LevelManager::timerScript)
        .Field("SpeedLimitAllocated", &LevelManager::SpeedLimitAllocated)
        .Method("ShowSecondaryObjectives", &LevelManager::ShowSecondaryObjectives);

    // Setting stopTimer does not pause the countdown: LateUpdate takes it as the end and fails the
    // level.
    types.Component<TimerScript>("TimerScript")
        .Field("timerText", &TimerScript::timerText)
        .Seconds("time", &TimerScript::time)
        .Field("stopTimer", &TimerScript::stopTimer);

    // Serving the stop uses all six object references without a null test, so level data has to
    // fill each one.
    types.Component<StationDropPoint>("StationDropPoint")
        .Field("NextStations", &StationDropPoint::NextStations)
        .Field("GreenLight1", &StationDropPoint::GreenLight1)
        .Field("GreenLight2", &StationDropPoint::GreenLight2)
        .Field("RedLight1", &StationDropPoint::RedLight1)
        .Field("RedLight2", &StationDropPoint::RedLight2)
        .Field("Station1FailCube", &StationDropPoint::Station1FailCube)
        .Field("Stay", &StationDropPoint::Stay);
    // With Stay false from the start, the finish cannot complete the level.
    types.Component<LevelCompleteScript>("LevelCompleteScript")
        .Field("Stay", &LevelCompleteScript::Stay);
    types.Component<LevelFailCube>("LevelFailCube").Field("reason", &LevelFailCube::reason);

    // The withComponent flag does nothing without CollisionWith, which has to be the first game
    // script on the tested object, because later scripts are not compared.
    types.Component<GenericTriggerHandler>("GenericTriggerHandler")
        .Field("isInRoot", &GenericTriggerHandler::isInRoot)
        .Field("withTag", &GenericTriggerHandler::withTag)
        .Field("withComponent", &GenericTriggerHandler::withComponent)
        .Field("CollisionWith", &GenericTriggerHandler::CollisionWith)
        .Field("CollisionTag", &GenericTriggerHandler::CollisionTag)
        .Field("onTriggerEnter", &GenericTriggerHandler::onTriggerEnter)
        .Field("onTriggerStay", &GenericTriggerHandler::onTriggerStay)
        .Field("onTriggerExit", &GenericTriggerHandler::onTriggerExit);

    // TrainSounds reads train and speed from this panel; a speed above the level's
    // SpeedLimitAllocated latches its overspeed warning.
    types.Component<DemoUI_v3>("DemoUI_v3")
        .Field("train", &DemoUI_v3::train)
        .Field("maxSpeedSlider", &DemoUI_v3::maxSpeedSlider)
        .Field("accelerationSlider", &DemoUI_v3::accelerationSlider)
        .Field("brakeSlider", &DemoUI_v3::brakeSlider)
        .Field("SpeedWarning", &DemoUI_v3::SpeedWarning)
        .Field("speed", &DemoUI_v3::speed)
        .Field("tpm", &DemoUI_v3::tpm)
        .Method("ToggleLights", &DemoUI_v3::ToggleLights)
        .Method("Honk", &DemoUI_v3::Honk);

    types.Component<DrivingControls>("DrivingControls")
        .Field("throttle", &DrivingControls::throttle)
        .Field("brake", &DrivingControls::brake)
        .Field("lights", &DrivingControls::lights)
        .Field("horn", &DrivingControls::horn);

    types.Component<CameraViews>("CameraViews")
        .Field("chase", &CameraViews::chase)
        .Field("cab", &CameraViews::cab)
        .Field("side", &CameraViews::side);

    // The audio sources may be left empty, as each is tested before use, and a jointSpacing of 0
    // or less turns the clatter off. The pitches are the ends of a blend: 0.8 at rest and 1.2 at
    // top speed give 1.0 at half speed, plus up to 0.1 for throttle.
    types.Component<TrainSounds>("TrainSounds")
        .Field("panel", &TrainSounds::panel)
        .Field("traction", &TrainSounds::traction)
        .Field("brakeSqueal", &TrainSounds::brakeSqueal)
        .Field("railClatter", &TrainSounds::railClatter)
        .Field("stationChime", &TrainSounds::stationChime)
        .Field("overspeedWarning", &TrainSounds::overspeedWarning)
        .Field("jointSpacing", &TrainSounds::jointSpacing)
        .Field("squealAboveKph", &TrainSounds::squealAboveKph)
        .Field("pitchAtRest", &TrainSounds::pitchAtRest)
        .Field("pitchAtTopSpeed", &TrainSounds::pitchAtTopSpeed);

    types.Component<TrainSpeedMonitor>("TrainSpeedMonitor")
        .Field("_trainController", &TrainSpeedMonitor::_trainController)
        .Field("speedUnit", &TrainSpeedMonitor::speedUnit)
        .Field("outputText", &TrainSpeedMonitor::outputText)
        .Field("kph", &TrainSpeedMonitor::kph)
        .Field("mph", &TrainSpeedMonitor::mph);

    types.Component<DriverHud>("DriverHud")
        .Field("NextStop", &DriverHud::NextStop)
        .Field("LimitAhead", &DriverHud::LimitAhead)
        .Field("StopGrade", &DriverHud::StopGrade)
        .Field("StopGauge", &DriverHud::StopGauge)
        .Field("GaugeZone", &DriverHud::GaugeZone)
        .Field("GaugeMark", &DriverHud::GaugeMark)
        .Field("GaugeFront", &DriverHud::GaugeFront);
    // The sign's position comes from the RailMarker on the same object; without one it is left out
    // of the route.
    types.Component<SpeedLimitSign>("SpeedLimitSign").Field("limit", &SpeedLimitSign::limit);
}

}  // namespace trainsim
