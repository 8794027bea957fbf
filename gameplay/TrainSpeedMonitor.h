// The train's speed readout: copies the controller's speed and writes it, whole, with its unit
// into the driving panel's speed label.
#pragma once

#include "platform/runtime/Behaviour.h"
#include "platform/runtime/Enum.h"
#include "platform/train/TrainController.h"
#include "platform/ui/Text.h"

namespace trainsim {

TRAINSIM_ENUM(SpeedUnits, kph, mph)

class TrainSpeedMonitor : public Behaviour {
public:
    Ref<TrainController> _trainController;
    SpeedUnits speedUnit = SpeedUnits::kph;
    Ref<Text> outputText;  ///< the panel's first text label
    float kph = 0.0f;
    float mph = 0.0f;

    void Start() override;
    void Update() override;

    // "80 KPH", "50 MPH".
    static std::string Label(float speed, SpeedUnits unit);
};

}  // namespace trainsim
