// The keyboard and game controller drive the train through the same on-screen panel a player
// touches: the "Throttle" and "Brake" sliders and the "Lights" and "Horn" buttons of "GpButtons".
#pragma once

#include <string_view>

namespace trainsim {
class Runtime;
}

namespace trainsim::desktop {

enum class DriveAction { ThrottleUp, ThrottleDown, Brake, Lights, Horn };

class DrivingControls {
public:
    // How much of the throttle's range one press (or a second of a held key) moves.
    static constexpr float kThrottleStep = 0.1f;

    // Acts on the panel of the running level, if one is showing; false when there is none.
    // Brake pulls the brake all the way on; SetBrake(0) lets it off again.
    static bool Apply(Runtime& runtime, DriveAction action, float amount = 1.0f);
    // Sets the throttle or the brake to a fraction of its range (a controller trigger).
    static bool SetThrottle(Runtime& runtime, float fraction);
    static bool SetBrake(Runtime& runtime, float fraction);
};

}  // namespace trainsim::desktop
