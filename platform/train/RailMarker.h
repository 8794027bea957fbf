// Puts its object at a distance along a rail route, so that a level's stations, signals and
// scenery stay on the line when the route changes.
#pragma once

#include <glm/glm.hpp>

#include "platform/runtime/Behaviour.h"
#include "platform/train/RailTrack.h"

namespace trainsim {

class RailMarker : public Behaviour {
public:
    Ref<RailTrack> track;
    float distance = 0.0f;   ///< metres from the start of the route
    glm::vec3 offset{0.0f};  ///< beside (x), above (y) and along (z) the line, in metres

    // Placed when it wakes: objects of a later part of the route are placed when it appears.
    void Awake() override { Place(); }
    void Place();
};

}  // namespace trainsim
