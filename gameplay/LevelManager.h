// A level: its objectives, optional opening cut-scene, the train's start point, time allotted
// and speed limit; its start sequence themes the scenery, shows the objective and spawns the
// driving panel and the train.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Behaviour.h"
#include "platform/runtime/EventList.h"
#include "platform/train/TrainController.h"

namespace trainsim {

class TimerScript;

class LevelManager : public Behaviour {
public:
    std::string PrimaryObjectives;
    std::vector<std::string> SecondaryObjectives;
    bool ContainsCutScene = false;
    float CutSceneDelay = 0.0f;  ///< seconds the start waits for the cut-scene
    EventList OnCutSceneEndEvent;
    Ref<GameObject> PlayerSpawnPoint;  ///< where the train is spawned
    Ref<GameObject> MyTrain;
    Ref<TrainController> MyTrainCam;   ///< the camera follows its transform
    Ref<GameObject> GpButtons;         ///< the driving panel spawned for this attempt
    float timeAloted = 0.0f;           ///< seconds
    Ref<TimerScript> timerScript;      ///< inactive until the objective is confirmed
    float SpeedLimitAllocated = 0.0f;  ///< km/h

    void Start() override;

    void ShowSecondaryObjectives(std::int32_t index);

private:
    Routine StartSequence();
    void ThemeScenery();
    void SpawnPanelAndTrain();
};

}  // namespace trainsim
