// A lower limit along the line, placed with a RailMarker: the driver's HUD warns of it ahead.
// The level's own limit is the one the driving panel holds the train to.
#pragma once

#include "platform/runtime/Behaviour.h"

namespace trainsim {

class SpeedLimitSign : public Behaviour {
public:
    float limit = 0.0f;  ///< km/h from this point on
};

}  // namespace trainsim
