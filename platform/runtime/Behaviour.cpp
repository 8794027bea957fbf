#include "platform/runtime/Behaviour.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

const std::string& NameOfType(const std::type_info& type) {
    static std::mutex mutex;
    static std::unordered_map<std::type_index, std::unique_ptr<std::string>> names;
    std::lock_guard lock(mutex);
    auto& slot = names[std::type_index(type)];
    if (!slot) {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
        std::string name = status == 0 && demangled ? demangled.get() : type.name();
        // Cut the namespace, not a template argument's: "ns::Box<ns::T>" is "Box<ns::T>".
        const std::size_t angle = name.find('<');
        const std::size_t colon =
            name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
        slot = std::make_unique<std::string>(colon == std::string::npos ? name
                                                                        : name.substr(colon + 2));
    }
    return *slot;
}

const std::string& Behaviour::TypeName() const {
    if (typeName_ == nullptr) {
        typeName_ = &NameOfType(typeid(*this));
    }
    return *typeName_;
}

Transform& Behaviour::transform() const {
    return object_->transform();
}

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value || destroyed_) {
        return;
    }
    enabled_ = value;
    if (!object_->activeInHierarchy()) {
        return;
    }
    if (value) {
        runtime().EnableComponent(*this);
    } else {
        runtime().DisableComponent(*this);
    }
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_->activeInHierarchy();
}

RoutineId Behaviour::StartRoutine(Routine routine) {
    return runtime().routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) {
    runtime().routines().Stop(id);
}

void Behaviour::StopAllRoutines() {
    runtime().routines().StopOwnedBy(*this);
}

}  // namespace trainsim
