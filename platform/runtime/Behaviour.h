// The base of every component: lifecycle callbacks, routines, and the way to its object.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/runtime/Routine.h"

namespace trainsim {

class Collider;
class GameObject;
class Runtime;
class Transform;

class Behaviour : public Object {
public:
    Behaviour() : Object(ComponentCellTag{}) {}
    ~Behaviour() override = default;
    // A scene's components lie together, in the order they were made.
    TRAINSIM_SLAB_ALLOCATED

    // Lifecycle, in the order the runtime calls them (see Runtime.h for the frame order).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    // Kept beside the component's own fields: a busy frame's Update asks for it every time.
    Runtime& runtime() const { return *runtime_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Runs `routine` at once up to its first wait; it ends with this component's object.
    // Write routines as member functions (or take parameters by value): a capturing lambda
    // coroutine would outlive its captures.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // The name of this component's type ("Button", "GameManager"), as data files write it.
    const std::string& TypeName() const;
    bool destroyed() const { return destroyed_; }
    bool started() const { return started_; }

private:
    friend class GameObject;
    friend class Runtime;
    friend class RoutineScheduler;

    // Which per-frame callbacks a type overrides, so that the runtime only calls those.
    enum CallbackMask : std::uint8_t {
        kFixedUpdate = 1,
        kUpdate = 2,
        kLateUpdate = 4,
    };

    GameObject* object_ = nullptr;  ///< the owning object; it outlives its components
    Runtime* runtime_ = nullptr;    ///< the owning object's runtime
    mutable const std::string* typeName_ = nullptr;  ///< found on first use
    std::uint64_t creationIndex_ = 0;
    std::uint8_t callbacks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableNotified_ = false;  ///< OnEnable ran and OnDisable has not run since
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    // The object's activeInHierarchy, copied here whenever it changes, so that the frame's
    // walks over components need not visit every object too.
    bool objectActive_ = false;
    std::vector<std::uint64_t> routines_;  ///< ids of routines this component started
};

// The class name without its namespace, as data files write component types.
const std::string& NameOfType(const std::type_info& type);

// Per-frame callbacks a component type overrides, found at compile time.
template <class T>
constexpr std::uint8_t OverriddenCallbacks() {
    std::uint8_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Behaviour::FixedUpdate)>) {
        mask |= 1;
    }
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Behaviour::Update)>) {
        mask |= 2;
    }
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Behaviour::LateUpdate)>) {
        mask |= 4;
    }
    return mask;
}

}  // namespace trainsim
