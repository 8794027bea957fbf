// Collider registration with the runtime's physics world.
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

void Collider::OnEnable() {
    // Without the service (menus, tools) a collider is inert.
    if (PhysicsWorld* world = runtime().FindService<PhysicsWorld>()) {
        world->Register(*this);
    }
}

void Collider::OnDisable() {
    if (PhysicsWorld* world = runtime().FindService<PhysicsWorld>()) {
        world->Unregister(*this);
    }
}

}  // namespace trainsim
