// The base of every collider: a component with a world box that joins the physics world.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/OrientedBox.h"
#include "platform/runtime/Behaviour.h"

namespace trainsim {

class PhysicsWorld;

class Collider : public Behaviour {
public:
    // A trigger reports the colliders inside it to its own object's components; it does not
    // block anything.
    bool isTrigger = false;

    // Where the collider is this moment, in world space.
    virtual OrientedBox WorldBox() const = 0;

    // Joining and leaving the world follows the component's enabled state. These are final so
    // that a derived collider cannot forget to register.
    void OnEnable() final;
    void OnDisable() final;

    // True while the physics world of this runtime knows this collider.
    bool registered() const { return serial_ != 0; }

private:
    friend class PhysicsWorld;

    // Which registration this is; a fresh one each time the collider (re)joins the world, so
    // that a stale entry of an earlier registration never matches.
    std::uint64_t serial_ = 0;
    // Serials of the colliders inside this trigger as of the last step.
    std::vector<std::uint64_t> inside_;
};

}  // namespace trainsim
