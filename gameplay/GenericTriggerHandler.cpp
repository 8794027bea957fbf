#include "gameplay/GenericTriggerHandler.h"

#include "platform/physics/Collider.h"

namespace trainsim {

namespace {

// The body's first script: its first component that is not part of its physics.
const Behaviour* FirstScript(const GameObject& object) {
    for (const auto& component : object.Components()) {
        if (!component->destroyed() && dynamic_cast<const Collider*>(component.get()) == nullptr) {
            return component.get();
        }
    }
    return nullptr;
}

}  // namespace

void GenericTriggerHandler::Relay(Collider& other, const EventList& phase) {
    const GameObject& tested = isInRoot ? other.gameObject().Root() : other.gameObject();
    // The two tests are independent: a body passing both fires the list twice.
    if (withTag && tested.CompareTag(CollisionTag)) {
        phase.Invoke();
    }
    if (withComponent && CollisionWith && FirstScript(tested) == CollisionWith.Get()) {
        phase.Invoke();
    }
}

}  // namespace trainsim
