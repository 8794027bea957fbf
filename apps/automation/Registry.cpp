#include "apps/automation/Registry.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "apps/automation/ObjectQuery.h"

namespace trainsim::automation {

namespace {
constexpr int kMaxConditionDepth = 32;
constexpr double kMaxSeconds = 1e6;  // beyond this a tick count would overflow long before

template <class Map>
std::string KeyList(const Map& entries) {
    std::string list;
    for (const auto& [key, entry] : entries) {
        list += (list.empty() ? "" : ", ") + key;
    }
    return list;
}
}  // namespace

// ----- Checker

void Checker::Fail(std::string where, std::string reason) {
    problems_.push_back({std::move(where), std::move(reason)});
}

void Checker::Condition(const Json& condition, const std::string& where) {
    if (depth_ >= kMaxConditionDepth) {
        Fail(where, "conditions nest deeper than " + std::to_string(kMaxConditionDepth));
        return;
    }
    ++depth_;
    registry_->CheckCondition(condition, where, *this);
    --depth_;
}

void Checker::ObjectName(const Json& name, const std::string& where) {
    if (!name.is_string() || name.get_ref<const std::string&>().empty()) {
        Fail(where, "expected an object: a path, \"Type.field\", \"Type\" or a name, got " +
                        (name.is_string() ? std::string("an empty string") : JsonTypeName(name)));
        return;
    }
    std::string error;
    if (!ParseObjectQuery(name.get_ref<const std::string&>(), *types_, error)) {
        Fail(where, error);
    }
}

bool Checker::String(const Json& value, const std::string& where, std::string_view what) {
    if (value.is_string()) {
        return true;
    }
    Fail(where, std::string(what) + " is a string, got " + JsonTypeName(value));
    return false;
}

bool Checker::Boolean(const Json& value, const std::string& where, std::string_view what) {
    if (value.is_boolean()) {
        return true;
    }
    Fail(where, std::string(what) + " is true or false, got " + JsonTypeName(value));
    return false;
}

bool Checker::Seconds(const Json& value, const std::string& where, std::string_view what,
                      bool zeroAllowed) {
    if (!value.is_number()) {
        Fail(where, std::string(what) + " is a number of seconds, got " + JsonTypeName(value));
        return false;
    }
    const double seconds = value.get<double>();
    if (!std::isfinite(seconds) || seconds < 0.0 || (!zeroAllowed && seconds == 0.0)) {
        Fail(where, std::string(what) +
                        (zeroAllowed ? " must not be negative" : " must be more than 0") +
                        ", got " + Brief(value));
        return false;
    }
    if (seconds > kMaxSeconds) {
        Fail(where, std::string(what) + " is at most 1000000 seconds, got " + Brief(value));
        return false;
    }
    return true;
}

// ----- Registry

void Registry::AddStep(std::string key, StepHandler handler) {
    steps_[std::move(key)] = {std::move(handler), {}};
}

void Registry::AddCondition(std::string key, ConditionHandler handler) {
    conditions_[std::move(key)] = {std::move(handler), {}};
}

void Registry::ReserveStep(std::string key, std::string reason) {
    std::string why = reason.empty() ? key + " is not available yet" : std::move(reason);
    steps_[std::move(key)] = {{}, std::move(why)};
}

void Registry::ReserveCondition(std::string key, std::string reason) {
    std::string why = reason.empty() ? key + " is not available yet" : std::move(reason);
    conditions_[std::move(key)] = {{}, std::move(why)};
}

template <class H>
const std::string* Registry::KeyOf(const std::map<std::string, Entry<H>>& entries,
                                   const Json& json) {
    if (!json.is_object()) {
        return nullptr;
    }
    for (const auto& [key, value] : json.items()) {
        if (auto it = entries.find(key); it != entries.end()) {
            return &it->first;
        }
    }
    return nullptr;
}

template <class H>
void Registry::Check(const std::map<std::string, Entry<H>>& entries, const char* kind,
                     const Json& json, const std::string& where, Checker& check) {
    const std::string article = std::string(kind) == "step" ? "a step" : "a condition";
    if (!json.is_object() || json.empty()) {
        check.Fail(where,
                   article + " is an object with one of: " + KeyList(entries) + "; got " +
                       (json.is_object() ? std::string("an empty object") : JsonTypeName(json)));
        return;
    }
    std::vector<std::string> named;
    for (const auto& [key, value] : json.items()) {
        if (entries.contains(key)) {
            named.push_back(key);
        }
    }
    if (named.empty()) {
        const std::string first = json.begin().key();
        check.Fail(ChildPath(where, first), "unknown " + std::string(kind) + " " + Quoted(first) +
                                                " (" + kind + "s: " + KeyList(entries) + ")");
        return;
    }
    if (named.size() > 1) {
        check.Fail(where, article + " does one thing, got both " + Quoted(named[0]) + " and " +
                              Quoted(named[1]));
        return;
    }
    const std::string& key = named.front();
    const Entry<H>& entry = entries.at(key);
    if (!entry.unavailable.empty()) {
        check.Fail(ChildPath(where, key), entry.unavailable);
        return;
    }
    for (const auto& [other, value] : json.items()) {
        if (other == key) {
            continue;
        }
        const auto& options = entry.handler.options;
        if (std::find(options.begin(), options.end(), other) == options.end()) {
            std::string takes;
            for (const std::string& option : options) {
                takes += (takes.empty() ? "" : ", ") + option;
            }
            check.Fail(
                ChildPath(where, other),
                "unknown key " + Quoted(other) + " beside " + Quoted(key) +
                    (takes.empty() ? " (it takes no other keys)" : " (it takes: " + takes + ")"));
        }
    }
    if (entry.handler.validate) {
        entry.handler.validate(json, where, check);
    }
}

void Registry::CheckStep(const Json& step, const std::string& where, Checker& check) const {
    Check(steps_, "step", step, where, check);
}

void Registry::CheckCondition(const Json& condition, const std::string& where,
                              Checker& check) const {
    Check(conditions_, "condition", condition, where, check);
}

const StepHandler& Registry::Step(const Json& step) const {
    const std::string* key = KeyOf(steps_, step);
    if (key == nullptr) {
        throw std::logic_error("not a checked step: " + Brief(step));
    }
    return steps_.at(*key).handler;
}

const ConditionHandler& Registry::Condition(const Json& condition) const {
    const std::string* key = KeyOf(conditions_, condition);
    if (key == nullptr) {
        throw std::logic_error("not a checked condition: " + Brief(condition));
    }
    return conditions_.at(*key).handler;
}

}  // namespace trainsim::automation
