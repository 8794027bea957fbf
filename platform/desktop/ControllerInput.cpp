// Opens the first controller plugged in and maps its buttons and triggers to driving.
#include "platform/desktop/ControllerInput.h"

#include <algorithm>

#include "platform/desktop/DrivingControls.h"
#include "platform/runtime/Runtime.h"

namespace trainsim::desktop {

// A released or negative axis gives 0. Past the dead zone the rest is stretched over the whole
// range, so the value starts from 0 without a jump and still reaches 1: 16384 is about 0.5 of full
// travel and gives (0.5 - 0.08) / 0.92, about 0.46.
float TriggerFraction(Sint16 axis) {
    constexpr float kDeadZone = 0.08f;
    const float v = std::clamp(static_cast<float>(axis) / 32767.0f, 0.0f, 1.0f);
    return v < kDeadZone ? 0.0f : (v - kDeadZone) / (1.0f - kDeadZone);
}

bool ControllerInput::Handle(const SDL_Event& event, Runtime& runtime) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // One controller at a time: while one is open, others plugged in are passed over. For
            // this event `which` is a device index, as SDL_GameControllerOpen expects.
            if (!controller_) {
                controller_.reset(SDL_GameControllerOpen(event.cdevice.which));
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            controller_.reset();
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
                DrivingControls::SetThrottle(runtime, TriggerFraction(event.caxis.value));
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                // Stick forward (negative) opens the throttle.
                const auto up = static_cast<Sint16>(
                    std::clamp(-static_cast<int>(event.caxis.value), -32767, 32767));
                // A stick at rest or pulled back leaves the throttle alone, so its small movements
                // do not undo what the trigger set. The clamp above matters at full forward:
                // -32768 negated is 32768, one more than a Sint16 holds.
                if (TriggerFraction(up) > 0.0f) {
                    DrivingControls::SetThrottle(runtime, TriggerFraction(up));
                }
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
            switch (event.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A:
                    DrivingControls::Apply(runtime, DriveAction::Brake);
                    break;
                case SDL_CONTROLLER_BUTTON_X:
                    DrivingControls::Apply(runtime, DriveAction::Lights);
                    break;
                case SDL_CONTROLLER_BUTTON_Y:
                    DrivingControls::Apply(runtime, DriveAction::Horn);
                    break;
                case SDL_CONTROLLER_BUTTON_B:
                case SDL_CONTROLLER_BUTTON_BACK:
                    runtime.input().QueueBackKey();
                    break;
                default:
                    break;
            }
            return true;
        default:
            return false;
    }
}

}  // namespace trainsim::desktop
