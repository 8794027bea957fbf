// The speed model: traction towards the throttle, the brake lever, and coasting.
#include "platform/train/TrainSpeed.h"

#include <algorithm>
#include <cmath>

namespace trainsim {

namespace {
// A control left non-finite by bad input counts as off rather than poisoning the speed.
double Finite(double value) {
    return std::isfinite(value) ? value : 0.0;
}
}  // namespace

double NextSpeed(double kph, const TrainControls& controls, double seconds) {
    const double top = std::max(0.0, Finite(controls.topSpeed));
    const double target = std::clamp(Finite(controls.maxSpeed), 0.0, top);
    const double brake = std::clamp(Finite(controls.brake), 0.0, 1.0);
    const double rate = Finite(controls.acceleration);
    double speed = std::clamp(kph, 0.0, top);

    if (brake > 0.0) {
        speed -= (kCoastKphPerSecond + brake * kFullBrakeKphPerSecond) * seconds;
    } else if (speed < target && rate > 0.0) {
        speed = std::min(target, speed + rate * seconds);
    } else if (speed > target) {
        // Power off above the throttle: drift down to it, where traction holds it again.
        speed = std::max(target, speed - kCoastKphPerSecond * seconds);
    } else if (speed < target) {
        // Throttle open but no traction set: the train rolls on and slows.
        speed -= kCoastKphPerSecond * seconds;
    }
    return std::max(0.0, speed);
}

}  // namespace trainsim
