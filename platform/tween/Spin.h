// Turns its object about its own up axis at a steady rate: a show-room turntable, a fan.
#pragma once

#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/Behaviour.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Transform.h"

namespace trainsim {

class Spin : public Behaviour {
public:
    float degreesPerSecond = 0.0f;  ///< positive: anticlockwise seen from above

    // Game time: a held or paused game holds the turn too.
    void Update() override {
        const float step = glm::radians(degreesPerSecond) * runtime().time().deltaTime();
        Transform& t = transform();
        t.localRotation =
            glm::normalize(t.localRotation * glm::angleAxis(step, glm::vec3(0, 1, 0)));
    }
};

}  // namespace trainsim
