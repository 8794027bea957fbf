// Where a level's stops, finish and limit signs lie along its rail, read once from the level's
// RailMarkers (parts of the route still hidden included), for the driver's HUD.
#pragma once

#include <string>
#include <vector>

#include "gameplay/LevelCompleteScript.h"
#include "gameplay/StationDropPoint.h"
#include "platform/runtime/GameObject.h"

namespace trainsim {

// A stop volume's stretch of line, in metres from the start of the route.
struct StopZone {
    float start = 0.0f;
    float end = 0.0f;
    float centre = 0.0f;
};

struct StationOnLine {
    Ref<StationDropPoint> stop;  ///< null once served: the volume goes with the service
    StopZone zone;
    std::string name;  ///< as its platform's board shows it; empty for a station without one
    bool Served() const { return !stop || !stop->Stay; }
};

struct LimitOnLine {
    float at = 0.0f;
    float limit = 0.0f;
};

struct LevelRoute {
    std::vector<StationOnLine> stations;  ///< in the order the train meets them
    Ref<LevelCompleteScript> finish;
    StopZone finishZone;
    std::vector<LimitOnLine> limits;  ///< in the order the train meets them
};

LevelRoute GatherRoute(GameObject& level);

}  // namespace trainsim
