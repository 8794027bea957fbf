// Event lists configured in data: calls of registered methods on objects of the same template,
// such as [{"target": "@Objectives", "call": "LevelManager.ShowSecondaryObjectives", "args": [1]}].
#pragma once

#include <memory>
#include <vector>

#include "platform/runtime/TypeRegistry.h"

namespace trainsim {

struct PersistentCall {
    Ref<GameObject> target;
    std::shared_ptr<const MethodInfo> method;
    Json args = Json::array();
};

class EventList {
public:
    std::vector<PersistentCall> calls;

    // Runs every call in order. A target that is gone, or lacks the component, throws
    // MissingObjectError: the caller's guard logs it.
    void Invoke() const;
    bool Empty() const { return calls.empty(); }
};

void Decode(const Json& j, EventList& out, DecodeContext& ctx);
Json Encode(const EventList& v);

}  // namespace trainsim
