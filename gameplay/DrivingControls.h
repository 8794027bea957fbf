// The player's driving actions work the panel's own controls, as a touch on them would: the
// throttle keys move the throttle lever a tenth of its range a press (a held key keeps pressing),
// the brake action holds the brake lever fully on, a trigger sets a lever to its share of the
// range, and the lights and horn actions press their buttons. Only a control the pointer could
// reach now takes part: nothing is driven under the objective popup, a result or pause screen,
// a native dialog or a full-screen ad.
#pragma once

#include "platform/runtime/Behaviour.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

namespace trainsim {

class DrivingControls : public Behaviour {
public:
    // How much of the throttle's range one press moves.
    static constexpr float kThrottleStep = 0.1f;

    Ref<Slider> throttle;
    Ref<Slider> brake;
    Ref<Button> lights;
    Ref<Button> horn;

    void Update() override;

private:
    bool Touchable(const Selectable& control) const;
    bool Usable(const Ref<Slider>& slider) const;
    void PressIfUsable(const Ref<Button>& button) const;
};

}  // namespace trainsim
