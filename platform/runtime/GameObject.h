// A node of the scene: name, tag, active flag, transform, components and ordered children.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/runtime/Behaviour.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Transform.h"

namespace trainsim {

class Runtime;

class GameObject : public Object {
public:
    GameObject(Runtime& runtime, std::string name);
    ~GameObject() override;
    // A scene's objects lie together, in the order they were made.
    TRAINSIM_SLAB_ALLOCATED

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    // Own flag, and the flag combined with every ancestor's.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Runtime& runtime() const { return *runtime_; }

    GameObject* Parent() const { return parent_; }
    GameObject& Root();
    // This object is `ancestor` or lies somewhere below it.
    bool IsChildOf(const GameObject& ancestor) const {
        for (const GameObject* at = this; at != nullptr; at = at->parent_) {
            if (at == &ancestor) {
                return true;
            }
        }
        return false;
    }
    std::size_t ChildCount() const { return children_.size(); }
    GameObject& Child(std::size_t index) const { return *children_.at(index); }
    // A direct child by name, or a path of child names separated by '/'; first match wins.
    Ref<GameObject> FindChild(std::string_view path) const;
    // "Root/Child/Grandchild", for messages.
    std::string Path() const;

    // Adds a component; on an active object it wakes and enables at once.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Behaviour, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component), OverriddenCallbacks<T>());
        return ref;
    }
    // Adds a component made elsewhere (by the template loader), without waking it yet when
    // the object is still being built.
    Behaviour& AddComponent(std::unique_ptr<Behaviour> component, std::uint8_t callbacks);

    std::span<const std::unique_ptr<Behaviour>> Components() const { return components_; }

    // The first component of type T on this object (enabled or not).
    template <class T>
    Ref<T> GetComponent() const {
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->destroyed_) {
                return Ref<T>(*typed);
            }
        }
        return {};
    }
    // The first component of type T on this object or its descendants, depth first;
    // inactive objects are searched only when asked.
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return {};
        }
        if (Ref<T> own = GetComponent<T>()) {
            return own;
        }
        for (const auto& child : children_) {
            if (Ref<T> found = child->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return {};
    }

    bool destroyed() const { return destroyed_; }
    bool markedForDestroy() const { return markedForDestroy_; }

private:
    friend class Runtime;

    void Attach(std::unique_ptr<Behaviour> component, std::uint8_t callbacks);
    // The one way the cached flag changes: the components keep their copy of it.
    void SetActiveInHierarchy(bool value) {
        activeInHierarchy_ = value;
        for (const auto& component : components_) {
            component->objectActive_ = value;
        }
    }

    Runtime* runtime_;  ///< the runtime that owns this object; it outlives it
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool building_ = false;  ///< still being instantiated: activation waits for the whole tree
    bool keepOnLoad_ = false;
    bool markedForDestroy_ = false;
    bool destroyed_ = false;
    Transform transform_;
    GameObject* parent_ = nullptr;  ///< the parent owns this object through children_
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Behaviour>> components_;
};

}  // namespace trainsim
