// Locomotives and wagons built from parts: a body with a rounded roof and the nose its look asks
// for, cab and side windows, a livery stripe, headlights and tail lamps, bogies whose wheels turn
// with the distance run, couplers, and a pantograph on electric trains.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/desktop/gl/Parts.h"
#include "platform/desktop/gl/WorldLooks.h"

namespace trainsim::desktop {

// The box a vehicle's body fills in its own frame (its catalogue entry's body), rails at y = 0.
struct VehicleSize {
    float width = 3.0f;
    float length = 15.0f;
    float top = 3.9f;  ///< of the roof
    float centreZ = 0.0f;
};

struct Running {
    float wheelTurn = 0.0f;  ///< degrees the wheels have turned
    bool lightsOn = false;
};

std::vector<Part> LocomotiveParts(const TrainLook& look, const VehicleSize& size,
                                  const Running& running);
std::vector<Part> WagonParts(const TrainLook& look, const VehicleSize& size,
                             const Running& running);

// Degrees a wheel has turned after rolling `metres`.
float WheelTurn(float metres);

}  // namespace trainsim::desktop
