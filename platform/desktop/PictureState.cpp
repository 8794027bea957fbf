// The picture's fingerprint: a hash over the scene as the renderers read it.
#include "platform/desktop/PictureState.h"

#include <cstring>
#include <functional>

#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Behaviour.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/TypeRegistry.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Selectable.h"

namespace trainsim::desktop {

namespace {

// FNV-1a over raw bytes, and the mix of a ready hash into it.
class Hasher {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value_ = (value_ ^ bytes[i]) * 1099511628211ull;
        }
    }
    template <class T>
    void Value(const T& value) {
        Bytes(&value, sizeof value);
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 14695981039346656037ull;
};

void HashComponent(Hasher& hash, const Behaviour& component, const TypeRegistry* types) {
    hash.Value(&component);
    hash.Value(component.enabled());
    if (const auto* selectable = dynamic_cast<const Selectable*>(&component)) {
        hash.Value(static_cast<int>(selectable->currentSelectionState()));
    }
    const ComponentType* type = types ? types->Find(typeid(component)) : nullptr;
    if (type == nullptr) {
        return;
    }
    for (const FieldInfo& field : type->fields) {
        if (field.encode) {
            hash.Value(std::hash<Json>{}(field.encode(component)));
        }
    }
}

}  // namespace

std::uint64_t PictureFingerprint(const Runtime& runtime, const TypeRegistry* types) {
    Hasher hash;
    Runtime& rt = const_cast<Runtime&>(runtime);
    hash.Value(rt.application().QualityLevel());
    hash.Value(rt.application().postProcessing);
    if (const auto* dialogs = rt.FindService<Dialogs>()) {
        hash.Value(dialogs->OpenCount());
        if (const NativeDialog* current = dialogs->Current()) {
            hash.Value(current);
        }
    }
    runtime.ForEachObject([&](GameObject& object) {
        hash.Value(&object);
        hash.Value(object.Parent());
        const bool active = object.activeInHierarchy();
        hash.Value(active);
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
    });
    return hash.value();
}

bool PictureAnimating(Runtime& runtime) {
    if (const auto* tweens = runtime.FindService<Tweens>(); tweens && tweens->ActiveCount() > 0) {
        return true;
    }
    return !runtime.input().PointerEvents().empty();
}

}  // namespace trainsim::desktop
