// Everything the runtime owns (objects, components, assets) is an Object, reached through Ref<T>.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/runtime/SlabPool.h"

namespace trainsim {

// Thrown when code calls through a Ref whose object has been destroyed (or was never set).
class MissingObjectError : public std::runtime_error {
public:
    explicit MissingObjectError(const std::string& what) : std::runtime_error(what) {}
};

class Object;

// The shared cell a Ref reads: it outlives its object and reads null once the object is gone.
struct ObjectCell {
    Object* object = nullptr;
};

class Object {
public:
    // The cells of a scene's objects lie together, in the order the objects were made.
    Object()
        : cell_(std::allocate_shared<ObjectCell>(slab::Allocator<ObjectCell>{}, ObjectCell{this})) {
    }
    virtual ~Object() { cell_->object = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<ObjectCell>& Cell() const { return cell_; }

protected:
    // For components: their cells keep a lane of their own, read one after another by the
    // routine phase.
    struct ComponentCellTag {};
    explicit Object(ComponentCellTag /*tag*/)
        : cell_(std::allocate_shared<ObjectCell>(
              slab::Allocator<ObjectCell, slab::Lane::kComponentCells>{}, ObjectCell{this})) {}

    // Called by the owner just before destruction so that refs read null from then on.
    void Invalidate() { cell_->object = nullptr; }

private:
    std::shared_ptr<ObjectCell> cell_;
};

// A weak handle: reads as null once its object is destroyed; calling through a null Ref throws
// MissingObjectError instead of touching freed memory.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T& object) : cell_(object.Cell()) {}
    Ref(T* object) : cell_(object ? object->Cell() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : cell_(other.RawCell()) {}

    T* Get() const { return cell_ && cell_->object ? Cast(cell_->object) : nullptr; }
    T& operator*() const { return Checked(); }
    T* operator->() const { return &Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNull() const { return Get() == nullptr; }

    // Two refs are equal when they name the same object (or are both null).
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const Object*>(Get()) == static_cast<const Object*>(other.Get());
    }
    bool operator==(std::nullptr_t) const { return IsNull(); }

    const std::shared_ptr<ObjectCell>& RawCell() const { return cell_; }

private:
    // A Ref<T> is only ever made from a T (or something derived from it), so the downcast holds.
    static T* Cast(Object* object) {
        static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs T derived from Object");
        return static_cast<T*>(object);
    }
    T& Checked() const {
        T* object = Get();
        if (object == nullptr) {
            throw MissingObjectError(
                "a reference was used after its object was destroyed or before it was set");
        }
        return *object;
    }

    std::shared_ptr<ObjectCell> cell_;
};

// A ref to a more derived type, null when the object is not one.
template <class To, class From>
Ref<To> RefCast(const Ref<From>& from) {
    return Ref<To>(dynamic_cast<To*>(from.Get()));
}

}  // namespace trainsim
