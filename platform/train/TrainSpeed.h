// How a train's speed changes over one physics step under its driver's controls.
#pragma once

namespace trainsim {

// Full brake: a firm service brake, enough to stop from 80 km/h in about 8 seconds.
inline constexpr double kFullBrakeKphPerSecond = 10.0;
// What a train loses with no power on: rolling and air resistance, kept gentle so that
// drifting into a station is a choice a player can make.
inline constexpr double kCoastKphPerSecond = 1.0;
inline constexpr double kKphPerMph = 1.609344;

// The driver's controls as the controller reads them each step.
struct TrainControls {
    double maxSpeed = 0.0;      ///< km/h: the throttle, the speed traction pulls towards
    double acceleration = 0.0;  ///< km/h per second that traction adds below that speed
    double brake = 0.0;         ///< lever 0..1 (clamped); any brake cuts the traction
    double topSpeed = 0.0;      ///< km/h the train itself can never pass
};

// The speed in km/h `seconds` after `kph`: never below 0, never above topSpeed, and never
// pushed past maxSpeed by traction (a train above it drifts down to it instead).
double NextSpeed(double kph, const TrainControls& controls, double seconds);

}  // namespace trainsim
