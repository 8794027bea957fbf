/*
 * Turns input actions into changes on the panel's sliders and buttons, so the train is driven
 * through the same controls either way. Every control is checked on its own each frame, so one may
 * respond while another is blocked.
 */
#include "gameplay/DrivingControls.h"

#include "gameplay/PlayerReach.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

bool DrivingControls::Touchable(const Selectable& control) const {
    return control.IsInteractable() && PlayerCanReach(runtime(), control);
}

bool DrivingControls::Usable(const Ref<Slider>& slider) const {
    return slider && Touchable(*slider);
}

void DrivingControls::PressIfUsable(const Ref<Button>& button) const {
    if (button && Touchable(*button)) {
        button->Press();
    }
}

void DrivingControls::Update() {
    const Input& input = runtime().input();
    if (Usable(throttle)) {
        // Presses are counted, so several in one frame add up and opposite ones cancel.
        const int steps =
            input.ActionPresses(action::kThrottleUp) - input.ActionPresses(action::kThrottleDown);
        if (steps != 0) {
            const float range = throttle->maxValue - throttle->minValue;
            // On a lever from 0 to 80, one net press up adds 8.
            throttle->SetValue(throttle->value + static_cast<float>(steps) * kThrottleStep * range);
        }
        // Read after the keys, so a moved axis overrides their step in the same frame.
        if (const auto share = input.AxisMoved(axis::kThrottle)) {
            throttle->SetNormalizedValue(*share);
        }
    }
    if (Usable(brake)) {
        // Only the press and the release set the lever; in between it stays free to be moved
        // otherwise.
        if (input.GetActionDown(action::kBrake)) {
            brake->SetNormalizedValue(1.0f);
        } else if (input.GetActionUp(action::kBrake)) {
            brake->SetNormalizedValue(0.0f);
        }
        if (const auto share = input.AxisMoved(axis::kBrake)) {
            brake->SetNormalizedValue(*share);
        }
    }
    if (input.GetActionDown(action::kLights)) {
        PressIfUsable(lights);
    }
    if (input.GetActionDown(action::kHorn)) {
        PressIfUsable(horn);
    }
}

}  // namespace trainsim
