// Event lists configured in data: calls of registered methods on objects of the same template,
// such as [{"target": "@Objectives", "call": "LevelManager.ShowSecondaryObjectives", "args": [1]}].
// An event that carries a value (a slider's) hands it to a call written without "args".
#pragma once

#include <memory>
#include <vector>

#include "platform/runtime/TypeRegistry.h"

namespace trainsim {

struct PersistentCall {
    Ref<GameObject> target;
    std::shared_ptr<const MethodInfo> method;
    Json args = Json::array();
    // Written without "args" on an event that carries a value: the call receives that value.
    bool takesEventValue = false;
};

class EventList {
public:
    std::vector<PersistentCall> calls;

    // Runs every call in order. A target that is gone, or lacks the component, throws
    // MissingObjectError: the caller's guard logs it.
    void Invoke() const;
    // The same, handing `eventValue` (the event's values as an array, [0.4]) to the calls that
    // take the event's value.
    void InvokeWith(const Json& eventValue) const;
    bool Empty() const { return calls.empty(); }
};

// An event without a value: every call gives its own args.
void Decode(const Json& j, EventList& out, DecodeContext& ctx);
// An event whose values look like `valueExample` ([0.0] for a float, [] for none): a call
// without "args" to a method taking that many arguments receives them, and is checked against
// the example while loading.
void Decode(const Json& j, EventList& out, DecodeContext& ctx, const Json& valueExample);
Json Encode(const EventList& v);

}  // namespace trainsim
