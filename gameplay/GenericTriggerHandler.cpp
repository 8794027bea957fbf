#include "gameplay/GenericTriggerHandler.h"

#include <typeindex>
#include <unordered_set>

#include "platform/Platform.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/TypeRegistry.h"

namespace trainsim {

namespace {

// The platform's own component types (colliders, renderers, markers, audio, UI): an object's
// game scripts are the components of any other type.
bool IsPlatformComponent(const Behaviour& component) {
    static const std::unordered_set<std::type_index> kPlatformTypes = [] {
        TypeRegistry platform;
        RegisterPlatformTypes(platform);
        std::unordered_set<std::type_index> types;
        for (const auto& type : platform.Types()) {
            types.insert(type->type);
        }
        return types;
    }();
    return kPlatformTypes.contains(std::type_index(typeid(component)));
}

// The body's first game script, skipping the platform components laid out before it.
const Behaviour* FirstScript(const GameObject& object) {
    for (const auto& component : object.Components()) {
        if (!component->destroyed() && !IsPlatformComponent(*component)) {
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
