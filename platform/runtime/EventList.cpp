#include "platform/runtime/EventList.h"

namespace trainsim {

void EventList::Invoke() const {
    InvokeWith(Json::array());
}

void EventList::InvokeWith(const Json& eventValue) const {
    for (const PersistentCall& call : calls) {
        GameObject* target = call.target.Get();
        if (target == nullptr) {
            throw MissingObjectError("the target of " + call.method->name + " is gone");
        }
        Object* receiver = target;
        if (call.method->owner != nullptr) {
            receiver = nullptr;
            for (const auto& component : target->Components()) {
                if (!component->destroyed() && call.method->owner->accepts(*component)) {
                    receiver = component.get();
                    break;
                }
            }
            if (receiver == nullptr) {
                throw MissingObjectError(target->Path() + " has no " + call.method->owner->name +
                                         " for " + call.method->name);
            }
        }
        PlainContext ctx;
        call.method->run(receiver, call.takesEventValue ? eventValue : call.args, ctx, true);
    }
}

void Decode(const Json& j, EventList& out, DecodeContext& ctx) {
    Decode(j, out, ctx, Json::array());
}

void Decode(const Json& j, EventList& out, DecodeContext& ctx, const Json& valueExample) {
    if (!j.is_array()) {
        throw FieldError("expected an event list (an array of calls), got " + JsonTypeName(j));
    }
    EventList list;
    for (std::size_t i = 0; i < j.size(); ++i) {
        ctx.where.push_back(std::to_string(i));
        const Json& entry = j[i];
        if (!entry.is_object()) {
            throw FieldError("expected a call {\"target\", \"call\", \"args\"}, got " +
                             JsonTypeName(entry));
        }
        for (const auto& [key, value] : entry.items()) {
            if (key != "target" && key != "call" && key != "args") {
                ctx.where.push_back(key);
                throw FieldError("unknown key \"" + key + "\" (a call has target, call and args)");
            }
        }
        if (!entry.contains("call") || !entry["call"].is_string()) {
            throw FieldError("a call needs \"call\": \"Type.Method\"");
        }
        PersistentCall call;
        const std::string name = entry["call"].get<std::string>();
        call.method = ctx.FindMethod(name);
        if (!call.method) {
            ctx.where.push_back("call");
            throw FieldError("no method \"" + name + "\" can be called from data");
        }
        if (!entry.contains("target")) {
            throw FieldError("a call needs a \"target\"");
        }
        ctx.where.push_back("target");
        if (entry["target"].is_null()) {
            throw FieldError("a call needs a target object, \"@...\"");
        }
        Decode(entry["target"], call.target, ctx);
        if (call.method->owner != nullptr && entry["target"].is_string()) {
            // The target must carry the method's component; this also checks it while loading.
            ctx.ResolveComponent(entry["target"].get<std::string>(), call.method->owner->name,
                                 call.method->owner->accepts, call.method->owner->name);
        }
        ctx.where.pop_back();
        const std::size_t carried = valueExample.is_array() ? valueExample.size() : 0;
        call.takesEventValue =
            !entry.contains("args") && carried > 0 && call.method->arity == carried;
        call.args = entry.value("args", Json::array());
        // Decode the arguments now so that bad ones fail at load, not when the event fires; a
        // call fed by the event is tried with a value of the event's kind.
        PlainContext plain;
        try {
            call.method->run(nullptr, call.takesEventValue ? valueExample : call.args, plain,
                             false);
        } catch (const FieldError& e) {
            if (call.takesEventValue) {
                ctx.where.push_back("call");
                throw FieldError(call.method->name +
                                 " cannot take this event's value: " + e.what());
            }
            ctx.where.push_back("args");
            throw FieldError(call.method->name + " " + e.what());
        }
        list.calls.push_back(std::move(call));
        ctx.where.pop_back();
    }
    out = std::move(list);
}

Json Encode(const EventList& v) {
    Json array = Json::array();
    for (const PersistentCall& call : v.calls) {
        Json entry = {{"target", Encode(call.target)}, {"call", call.method->name}};
        if (!call.takesEventValue) {
            entry["args"] = call.args;
        }
        array.push_back(std::move(entry));
    }
    return array;
}

}  // namespace trainsim
