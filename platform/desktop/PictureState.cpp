// The picture's fingerprint: a hash over the scene as the renderers read it.
#include "platform/desktop/PictureState.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/desktop/gl/ByteHash.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Behaviour.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/TypeRegistry.h"
#include "platform/ui/Selectable.h"

namespace trainsim::desktop {

namespace {

// The bytes of plain values, mixed into one number.
class Hasher {
public:
    template <class T>
    void Value(const T& value) {
        // The raw bytes are mixed into the running number, so the order of calls matters, a
        // pointer counts by its address, and a type with padding must not be passed, since padding
        // may differ between equal values.
        value_ = MixBytes(value_, &value, sizeof value);
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = kByteHashStart;
};

void HashComponent(Hasher& hash, const Behaviour& component, const TypeRegistry* types) {
    hash.Value(&component);
    hash.Value(component.enabled());
    if (const auto* selectable = dynamic_cast<const Selectable*>(&component)) {
        hash.Value(static_cast<int>(selectable->currentSelectionState()));
    }
    // The game's own components draw nothing: what they change on screen, they change through
    // the platform's (a label's text, a needle's turn).
    const ComponentType* type = types ? types->Find(typeid(component)) : nullptr;
    // Without a registry entry marked platform, only the address, the enabled flag and any
    // selection state count.
    if (type == nullptr || !type->platform) {
        return;
    }
    for (const FieldInfo& field : type->fields) {
        if (field.encode) {
            hash.Value(std::hash<Json>{}(field.encode(component)));
        }
    }
}

void HashObject(Hasher& hash, GameObject& object, const TypeRegistry* types) {
    hash.Value(&object);
    hash.Value(object.Parent());
    const bool active = object.activeInHierarchy();
    hash.Value(active);
    // A hidden object counts by its identity, parent and inactive flag alone, so changes to its
    // transform or components while hidden leave the number as it was.
    if (!active) {
        return;
    }
    const Transform& t = object.transform();
    hash.Value(t.localPosition);
    hash.Value(t.localRotation);
    hash.Value(t.localScale);
    for (const auto& component : object.Components()) {
        HashComponent(hash, *component, types);
    }
}

void HashSettings(Hasher& hash, Runtime& runtime) {
    hash.Value(runtime.application().QualityLevel());
    hash.Value(runtime.application().postProcessing);
    if (const auto* dialogs = runtime.FindService<Dialogs>()) {
        hash.Value(dialogs->OpenCount());
        if (const NativeDialog* current = dialogs->Current()) {
            hash.Value(current);
        }
    }
}

bool AtOrBelow(const GameObject& object, std::span<const GameObject* const> roots) {
    return std::any_of(roots.begin(), roots.end(),
                       [&object](const GameObject* root) { return object.IsChildOf(*root); });
}

}  // namespace

// Each object goes into exactly one of two running hashes, and the settings always into the steady
// one. The walk order counts as well as the values, so two frames compare equal only if the
// objects are visited in the same order.
SplitFingerprint PictureFingerprint(const Runtime& runtime, const TypeRegistry* types,
                                    std::span<const GameObject* const> lively) {
    Hasher steady;
    Hasher moving;
    Runtime& rt = const_cast<Runtime&>(runtime);
    HashSettings(steady, rt);
    runtime.ForEachObject([&](GameObject& object) {
        // With no lively objects everything goes to steady, and moving keeps its start value. An
        // object that joins lively shifts from one hash to the other, so both can change though
        // the picture does not; RedrawPlanner::Choose asks for a whole picture when the set
        // changed.
        HashObject(!lively.empty() && AtOrBelow(object, lively) ? moving : steady, object, types);
    });
    return {steady.value(), moving.value()};
}

}  // namespace trainsim::desktop
