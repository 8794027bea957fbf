/*
 * Ties the active flag and the components of a scene node to the runtime, and finds nodes by path.
 * Each node caches whether it is active in the hierarchy: SetActive changes the own flag and
 * leaves the cached one to the runtime, while Attach copies the cached one into a new component.
 * As long as building_ is set, neither of them activates anything.
 */
#include "platform/runtime/GameObject.h"

#include "platform/runtime/Runtime.h"

namespace trainsim {

GameObject::GameObject(Runtime& runtime, std::string name)
    : runtime_(&runtime), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Refs read null before anything of this object is torn down.
    Invalidate();
    // A tree dropped before adoption (an instantiation that failed half-way) never went
    // through Destroy, so its components are still in the runtime's frame lists.
    if (building_ && !components_.empty()) {
        runtime_->ForgetComponents(*this);
    }
    // The components are still alive here; they are destroyed after this body, so their
    // destructors already see the flag set.
    for (auto& component : components_) {
        component->destroyed_ = true;
    }
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value || destroyed_) {
        return;
    }
    activeSelf_ = value;
    if (building_) {
        return;  // the whole tree is activated when it is adopted into the scene
    }
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    const bool now = parentActive && activeSelf_;
    // Below an inactive parent, now stays false: the own flag is remembered, but nothing is
    // propagated.
    if (now != activeInHierarchy_) {
        runtime_->PropagateActivation(*this, now);
    }
}

GameObject& GameObject::Root() {
    GameObject* object = this;
    while (object->parent_ != nullptr) {
        object = object->parent_;
    }
    return *object;
}

Ref<GameObject> GameObject::FindChild(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const GameObject* next = nullptr;
        // The first live child with the name is taken for good; a later sibling of the same name
        // is not tried if the rest of the path fails.
        for (const auto& child : current->children_) {
            if (child->name_ == name && !child->destroyed_) {
                next = child.get();
                break;
            }
        }
        if (next == nullptr) {
            return {};
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never leaves this object and gives an empty reference.
    return current == this ? Ref<GameObject>() : Ref<GameObject>(const_cast<GameObject*>(current));
}

std::string GameObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

Behaviour& GameObject::AddComponent(std::unique_ptr<Behaviour> component, std::uint8_t callbacks) {
    Behaviour& ref = *component;
    Attach(std::move(component), callbacks);
    return ref;
}

void GameObject::Attach(std::unique_ptr<Behaviour> component, std::uint8_t callbacks) {
    Behaviour& ref = *component;
    // The back pointers and flags are filled in before the runtime gets to see the component.
    ref.object_ = this;
    ref.runtime_ = runtime_;
    ref.objectActive_ = activeInHierarchy_;
    ref.callbacks_ = callbacks;
    components_.push_back(std::move(component));
    runtime_->RegisterComponent(ref);
    if (activeInHierarchy_ && !building_) {
        runtime_->EnableComponent(ref);
    }
}

}  // namespace trainsim
