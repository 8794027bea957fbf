// The driving panel: feeds its sliders to the train every frame and fails the level three
// seconds after the first frame above the speed limit.
#pragma once

#include "gameplay/TrainSpeedMonitor.h"
#include "platform/runtime/Behaviour.h"
#include "platform/train/TrainController.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace trainsim {

class DemoUI_v3 : public Behaviour {
public:
    static constexpr double kFailDelaySeconds = 3.0;
    static constexpr double kWarningFadeSeconds = 2.0;

    Ref<TrainController> train;
    Ref<Slider> maxSpeedSlider;  ///< the throttle, km/h
    Ref<Slider> accelerationSlider;
    Ref<Slider> brakeSlider;
    Ref<Image> SpeedWarning;  ///< inactive in the template
    float speed = 0.0f;       ///< km/h, as last read from tpm
    Ref<TrainSpeedMonitor> tpm;

    void Start() override;
    void Update() override;

    void ToggleLights();
    void Honk();
    Routine Wait();
};

}  // namespace trainsim
