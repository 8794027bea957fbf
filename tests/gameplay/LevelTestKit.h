// A level being played on the shipped game: launched from the menu host as level selection
// would, with a small test level in place of the first shipped one when a test asks for it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/MenuHandler.h"
#include "gameplay/DemoUI_v3.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/TimerScript.h"
#include "platform/train/TrainController.h"
#include "screens/DialougPopupHandler.h"
#include "tests/core/GameTestKit.h"

namespace trainsim::game_test {

// A straight 800 m line: spawn at 20 m, one station at 200 m (its guard 32 m past it), the
// finish at 600 m, the end of the line at 785 m; lower limits along the line when asked.
struct TestLevel {
    float limit = 60.0f;
    float time = 120.0f;
    bool cutScene = false;
    float cutSceneDelay = 0.0f;
    bool withStation = true;
    float station = 200.0f;
    std::string stationName = {};  ///< on a platform beside the stop, when not empty
    std::string guardReason = "Ran past the station";
    std::vector<std::pair<float, float>> limitSigns = {};  ///< (metres, km/h)
};
Json TestLevelJson(const TestLevel& level);

class LevelTest : public GameTest {
protected:
    // Writes `level` as the first level, launches level `index` and runs until its objective
    // popup is up.
    void Launch(const TestLevel& level = {}, int index = 0, int train = 0);
    // Launches a shipped level as it is, with train `train` selected.
    void LaunchShipped(int index, int train = 0);

    GameplayHandler& gameplay() { return *MenuHandler::menuHandler->gameplayHandler; }
    LevelManager& level() { return *gameplay().CurrentSpawnedLevel(); }
    TrainController& train() { return *level().MyTrainCam; }
    DemoUI_v3& panel() { return *level().GpButtons->GetComponent<DemoUI_v3>(); }
    Ref<DialougPopupHandler> Popup();
    // OK on the open popup, as a click would.
    void PressOk();
    // The terms the game opens with are a native dialog over everything: answered as a player
    // would, with its first button.
    void AnswerTheDialogs();
    // OK on the objective popup, and on until it has scaled away from over the panel, so that a
    // player's hand reaches the throttle.
    void TakeTheControls();
    // Exactly one physics step per frame.
    void Step() { runtime().Step(0.02); }
    void Steps(int count);
    // Throttle, acceleration and brake as the panel's sliders.
    void Drive(float throttle, float brake, float acceleration = 10.0f);

    int StateChangesTo(const std::string& state) const;
};

}  // namespace trainsim::game_test
