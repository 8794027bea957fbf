// The autopilot: drives the level being played as a player would, only through the driving
// panel's sliders and the objective popup's OK: within the speed limit, stopping in each
// station until it is served and in the finish. Scenarios turn it on with {"autopilot": true}.
#pragma once

#include <vector>

#include "platform/runtime/Behaviour.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Service.h"

namespace trainsim {

class Button;
class DemoUI_v3;
class LevelManager;
class Runtime;
class TrainController;

class Autopilot : public Service {
public:
    static constexpr float kBelowLimit = 3.0f;  ///< km/h kept under the limit
    static constexpr float kStopWindow = 1.5f;  ///< metres from a stop's centre counted as there

    explicit Autopilot(Runtime& runtime) : runtime_(&runtime) {}

    void SetEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

    // In the input phase, before the panel feeds its sliders to the train.
    void OnInput() override;

private:
    void ConfirmObjectives();
    void Drive(LevelManager& level, TrainController& train, DemoUI_v3& panel);
    // Metres along the track of the next stop still to serve (a station, then the finish).
    bool NextStop(LevelManager& level, TrainController& train, float& at);

    // The level's stops, gathered once per level: served ones drop out as they go.
    void GatherStops(LevelManager& level);

    Runtime* runtime_;  ///< owns this service
    bool enabled_ = false;
    std::vector<Ref<Button>> pressed_;  ///< OK buttons already pressed once
    struct Stop {
        Ref<Behaviour> volume;  ///< a station or a finish of stopsOf_
        float at = -1.0f;       ///< metres along the track; found once it has been placed
    };
    Ref<LevelManager> stopsOf_;
    std::vector<Stop> stops_;
};

// The runtime's autopilot, added on first use.
Autopilot& AutopilotOf(Runtime& runtime);

}  // namespace trainsim
