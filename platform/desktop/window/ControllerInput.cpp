// Opens the controllers as they are plugged in and maps their sticks, triggers and buttons.
#include "platform/desktop/window/ControllerInput.h"

#include <algorithm>

#include "platform/desktop/window/Bindings.h"
#include "platform/runtime/Input.h"

namespace trainsim::desktop {

// What lies past the dead zone is stretched back over the full range, so the result rises smoothly
// from 0 instead of jumping to 0.08. An axis of 16384 is about 0.5 and gives (0.5 - 0.08) / 0.92,
// about 0.46; 32767 still gives 1.
float TriggerFraction(Sint16 axis) {
    constexpr float kDeadZone = 0.08f;
    const float v = std::clamp(static_cast<float>(axis) / 32767.0f, 0.0f, 1.0f);
    return v < kDeadZone ? 0.0f : (v - kDeadZone) / (1.0f - kDeadZone);
}

namespace {

using Kind = ControllerCommand::Kind;

// The command holds a view, not a copy, so the name passed in has to outlive it.
ControllerCommand Set(std::string_view axisName, float fraction) {
    return {Kind::Axis, axisName, fraction};
}

std::optional<ControllerCommand> ForAxis(const SDL_ControllerAxisEvent& motion) {
    switch (motion.axis) {
        // The triggers send their 0 on release, so letting go takes the axis back to zero; the
        // stick below does not.
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return Set(axis::kThrottle, TriggerFraction(motion.value));
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return Set(axis::kBrake, TriggerFraction(motion.value));
        // The sign is turned round in int because a full push can arrive as -32768, and 32768 does
        // not fit a Sint16; the clamp makes it 32767, a fraction of 1.
        case SDL_CONTROLLER_AXIS_LEFTY: {
            // Forward is negative; a stick that springs back to rest keeps the throttle.
            const auto forward =
                static_cast<Sint16>(std::clamp(-static_cast<int>(motion.value), -32767, 32767));
            const float fraction = TriggerFraction(forward);
            // A stick pulled back is negative here and reads as 0 too, so it sends nothing either.
            if (fraction <= 0.0f) {
                return std::nullopt;
            }
            return Set(axis::kThrottle, fraction);
        }
        default:
            return std::nullopt;
    }
}

std::optional<ControllerCommand> ForButton(const SDL_ControllerButtonEvent& button, bool down,
                                           const Bindings& bindings) {
    // A button without a binding gives no command, neither for its press nor for its release.
    const auto action = bindings.ForButton(button.button);
    if (!action) {
        return std::nullopt;
    }
    return ControllerCommand{down ? Kind::Press : Kind::Release, *action};
}

// The instance id stays with a controller for as long as it is plugged in, while device indices
// shift as others come and go; so open controllers are matched by this id.
SDL_JoystickID InstanceOf(SDL_GameController* controller) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
}

}  // namespace

// The default bindings are built once, on the first call, and shared by later ones.
std::optional<ControllerCommand> CommandForController(const SDL_Event& event) {
    static const Bindings defaults = Bindings::Defaults();
    return CommandForController(event, defaults);
}

std::optional<ControllerCommand> CommandForController(const SDL_Event& event,
                                                      const Bindings& bindings) {
    // The type decides which member of the SDL_Event union may be read: caxis for motion, cbutton
    // for both button events.
    switch (event.type) {
        case SDL_CONTROLLERAXISMOTION:
            return ForAxis(event.caxis);
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            return ForButton(event.cbutton, event.type == SDL_CONTROLLERBUTTONDOWN, bindings);
        default:
            return std::nullopt;
    }
}

bool ControllerInput::Track(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // `which` is a device index here; one already open is not opened twice.
            const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(event.cdevice.which);
            // SDL would hand back the same controller for a second open, and a second entry would
            // make connected() count it twice.
            const bool known = std::any_of(open_.begin(), open_.end(), [id](const auto& c) {
                return InstanceOf(c.get()) == id;
            });
            if (!known) {
                // A controller that does not open is left out of the list; the event still counts
                // as taken.
                if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
                    open_.emplace_back(controller);
                }
            }
            return true;
        }
        // Erasing the entry destroys its unique_ptr, whose deleter closes the controller. An id
        // that is not in the list erases nothing.
        case SDL_CONTROLLERDEVICEREMOVED:
            // `which` is the instance id of the controller that went.
            std::erase_if(
                open_, [&](const auto& c) { return InstanceOf(c.get()) == event.cdevice.which; });
            return true;
        // A new mapping leaves the list as it is, but the event is reported as taken.
        case SDL_CONTROLLERDEVICEREMAPPED:
            return true;
        default:
            return false;
    }
}

}  // namespace trainsim::desktop
