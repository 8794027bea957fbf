// Finds the panel's controls by their object names and acts as a touch would.
#include "platform/desktop/DrivingControls.h"

#include <algorithm>
#include <string>

#include "platform/runtime/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

namespace trainsim::desktop {

namespace {

// Turns driving commands into changes on the on-screen sliders and buttons. Each call looks its
// control up afresh among the runtime's objects, so no pointer is kept between calls and a missing
// panel simply yields false. Apply steps the throttle relative to its present value and presses
// the buttons, while SetThrottle and SetBrake set an absolute fraction through SetSlider; Apply
// sends its brake action down that same path.
constexpr const char* kPanel = "GpButtons";

// The named control under an active panel, wherever the panel sits in the scene.
template <class T>
T* PanelControl(Runtime& runtime, const std::string& name) {
    T* found = nullptr;
    runtime.ForEachObject([&](GameObject& object) {
        // The walk over the objects is not cut short, so once a control is found the remaining
        // calls must leave it alone: the first match wins.
        if (found != nullptr || object.name() != name || !object.activeInHierarchy()) {
            return;
        }
        for (const GameObject* up = object.Parent(); up != nullptr; up = up->Parent()) {
            if (up->name().starts_with(kPanel)) {
                // A match that lacks the component or is not interactable leaves found null, so a
                // later object of the same name can still be taken.
                if (Ref<T> control = object.GetComponent<T>();
                    control && control->IsInteractable()) {
                    found = control.Get();
                }
                return;
            }
        }
    });
    return found;
}

}  // namespace

bool DrivingControls::Apply(Runtime& runtime, DriveAction action, float amount) {
    switch (action) {
        case DriveAction::ThrottleUp:
        case DriveAction::ThrottleDown: {
            auto* throttle = PanelControl<Slider>(runtime, "Throttle");
            if (throttle == nullptr) {
                return false;
            }
            const float sign = action == DriveAction::ThrottleUp ? 1.0f : -1.0f;
            const float range = throttle->maxValue - throttle->minValue;
            // The step scales with the slider's own range: from 0 to 8, one press with amount 1
            // moves it by 0.1 * 1 * 8 = 0.8.
            throttle->SetValue(throttle->value + sign * kThrottleStep * amount * range);
            return true;
        }
        case DriveAction::Brake:
            return SetBrake(runtime, 1.0f);
        case DriveAction::Lights:
        case DriveAction::Horn: {
            const char* name = action == DriveAction::Lights ? "Lights" : "Horn";
            auto* button = PanelControl<Button>(runtime, name);
            if (button == nullptr) {
                return false;
            }
            button->Press();
            return true;
        }
    }
    return false;
}

namespace {

bool SetSlider(Runtime& runtime, const std::string& name, float fraction) {
    auto* slider = PanelControl<Slider>(runtime, name);
    if (slider == nullptr) {
        return false;
    }
    slider->SetNormalizedValue(std::clamp(fraction, 0.0f, 1.0f));
    return true;
}

}  // namespace

bool DrivingControls::SetThrottle(Runtime& runtime, float fraction) {
    return SetSlider(runtime, "Throttle", fraction);
}

bool DrivingControls::SetBrake(Runtime& runtime, float fraction) {
    return SetSlider(runtime, "Brake", fraction);
}

}  // namespace trainsim::desktop
