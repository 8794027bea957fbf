// A control's event (a click, a new slider value): the calls a data file wires to it, then the
// listeners code adds at run time.
#pragma once

#include <functional>
#include <utility>

#include "platform/runtime/Event.h"
#include "platform/runtime/EventList.h"

namespace trainsim {

template <class... Args>
class UiEvent {
public:
    EventList persistent;    ///< from data: "onClick": [{"target", "call", "args"}]
    Event<Args...> runtime;  ///< from code

    ListenerToken AddListener(std::function<void(Args...)> listener) {
        return runtime.AddListener(std::move(listener));
    }
    bool RemoveListener(ListenerToken token) { return runtime.RemoveListener(token); }
    // The code's listeners only: what data wired stays wired.
    void RemoveAllListeners() { runtime.RemoveAllListeners(); }

    // Data's calls first, in file order, then the code's listeners; a throw stops the rest and
    // reaches the caller (the UI runs it under the runtime's guard).
    void Invoke(Args... args) const {
        persistent.InvokeWith(Json::array({Encode(args)...}));
        runtime.Invoke(args...);
    }

    // The values this event hands to calls that take them, as examples for checking data.
    static Json ValueExample() { return Json::array({Encode(Args{})...}); }
};

template <class... Args>
void Decode(const Json& j, UiEvent<Args...>& out, DecodeContext& ctx) {
    Decode(j, out.persistent, ctx, UiEvent<Args...>::ValueExample());
}

template <class... Args>
Json Encode(const UiEvent<Args...>& v) {
    return Encode(v.persistent);
}

}  // namespace trainsim
