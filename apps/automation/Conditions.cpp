#include "apps/automation/Conditions.h"

#include <memory>
#include <regex>

#include "apps/automation/JsonMatch.h"
#include "apps/automation/ObjectQuery.h"
#include "apps/automation/PrefsValue.h"
#include "apps/automation/Registry.h"
#include "apps/automation/Runner.h"
#include "platform/Platform.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/runtime/TypeRegistry.h"

namespace trainsim::automation {

namespace {

Found LocateNamed(const Json& name, Runner& runner) {
    return FindNamedObject(name.get<std::string>(), runner.runtime(), runner.types());
}

ConditionHandler ObjectState(const char* key) {
    ConditionHandler h;
    h.validate = [key](const Json& condition, const std::string& where, Checker& check) {
        check.ObjectName(condition.at(key), ChildPath(where, key));
    };
    const std::string which = key;
    h.evaluate = [which](const Json& condition, Runner& runner) {
        const Json& name = condition.at(which);
        const Found found = LocateNamed(name, runner);
        if (!found.object) {
            return which == "inactive" ? Outcome::Pass(found.why) : Outcome::Fail(found.why);
        }
        const bool active = found.object->activeInHierarchy();
        const std::string seen = Brief(name) + " is " + (active ? "active" : "inactive");
        const bool holds = which == "exists" || (which == "active") == active;
        return holds ? Outcome::Pass(seen) : Outcome::Fail(seen);
    };
    return h;
}

ConditionHandler Text() {
    ConditionHandler h;
    h.options = {"equals", "contains", "matches", "unchanged"};
    h.validate = [](const Json& condition, const std::string& where, Checker& check) {
        check.ObjectName(condition.at("text"), ChildPath(where, "text"));
        int tests = 0;
        if (condition.contains("unchanged")) {
            ++tests;
            if (condition.at("unchanged") != Json(true)) {
                check.Fail(ChildPath(where, "unchanged"),
                           "unchanged takes true: the text a note step kept");
            }
        }
        for (const char* test : {"equals", "contains", "matches"}) {
            if (!condition.contains(test)) {
                continue;
            }
            ++tests;
            const std::string at = ChildPath(where, test);
            if (check.String(condition.at(test), at, test) && std::string(test) == "matches") {
                try {
                    std::regex(condition.at(test).get<std::string>(), std::regex::ECMAScript);
                } catch (const std::regex_error& e) {
                    check.Fail(at, std::string("not a regular expression: ") + e.what());
                }
            }
        }
        if (tests != 1) {
            check.Fail(where, "a text condition has one of equals, contains, matches or unchanged");
        }
    };
    h.evaluate = [](const Json& condition, Runner& runner) {
        const Found found = LocateNamed(condition.at("text"), runner);
        if (!found.object) {
            return Outcome::Fail(found.why);
        }
        const auto text = LabelText(*found.object, runner.types());
        if (!text) {
            return Outcome::Fail(found.object->Path() + " has no text label");
        }
        bool holds = false;
        if (condition.contains("unchanged")) {
            const std::string* noted = runner.Noted(found.object->Path());
            if (noted == nullptr) {
                return Outcome::Fail("no note step kept the text of " + found.object->Path());
            }
            holds = *text == *noted;
        } else if (condition.contains("equals")) {
            holds = *text == condition.at("equals").get<std::string>();
        } else if (condition.contains("contains")) {
            holds = text->find(condition.at("contains").get<std::string>()) != std::string::npos;
        } else {
            holds = std::regex_match(*text, std::regex(condition.at("matches").get<std::string>(),
                                                       std::regex::ECMAScript));
        }
        const std::string seen = "the text of " + found.object->Path() + " is " + QuotedJson(*text);
        return holds ? Outcome::Pass(seen) : Outcome::Fail(seen);
    };
    return h;
}

// `expected` as the field would hold it: enum indices become names, 1 becomes 1.0 for a float.
// A component field can decode into a scratch component; anything that does not decode stays.
Json AsFieldHolds(const FieldQuery& query, const Json& expected, const TypeRegistry& types) {
    if (query.index) {
        return expected;
    }
    if (query.isStatic) {
        const StaticFieldInfo* info = types.FindStatic(query.type + "." + query.field);
        try {
            return info && info->normalize ? info->normalize(expected) : expected;
        } catch (const std::exception&) {
            return expected;
        }
    }
    const ComponentType* type = types.Find(query.type);
    const FieldInfo* field = type ? type->FindField(query.field) : nullptr;
    if (field == nullptr || !field->decode || !field->encode || !type->create) {
        return expected;
    }
    try {
        std::unique_ptr<Behaviour> scratch = type->create();
        PlainContext context;
        field->decode(*scratch, expected, context);
        return field->encode(*scratch);
    } catch (const std::exception&) {
        return expected;  // a reference, or a value of another shape: compare as written
    }
}

ConditionHandler Value() {
    ConditionHandler h;
    h.options = {"equals"};
    h.validate = [](const Json& condition, const std::string& where, Checker& check) {
        const std::string at = ChildPath(where, "value");
        if (check.String(condition.at("value"), at, "value")) {
            std::string error;
            if (!ParseFieldQuery(condition.at("value").get<std::string>(), check.types(), error)) {
                check.Fail(at, error);
            }
        }
        if (!condition.contains("equals")) {
            check.Fail(where, "a value condition needs \"equals\"");
        }
    };
    h.evaluate = [](const Json& condition, Runner& runner) {
        std::string error;
        const auto query =
            ParseFieldQuery(condition.at("value").get<std::string>(), runner.types(), error);
        if (!query) {
            return Outcome::Fail(error);
        }
        const FieldValue read = ReadField(*query, runner.runtime(), runner.types());
        if (!read.found) {
            return Outcome::Fail(read.why);
        }
        const Json& expected = condition.at("equals");
        const bool holds = JsonEqual(read.value, expected) ||
                           JsonEqual(read.value, AsFieldHolds(*query, expected, runner.types()));
        const std::string seen = query->text + " is " + Brief(read.value);
        return holds ? Outcome::Pass(seen) : Outcome::Fail(seen);
    };
    return h;
}

ConditionHandler PrefsCondition() {
    ConditionHandler h;
    h.options = {"equals"};
    h.validate = [](const Json& condition, const std::string& where, Checker& check) {
        check.String(condition.at("prefs"), ChildPath(where, "prefs"), "prefs");
        if (!condition.contains("equals")) {
            check.Fail(where, "a prefs condition needs \"equals\" (null for an absent key)");
            return;
        }
        const Json& expected = condition.at("equals");
        if (!expected.is_null()) {
            if (std::string problem = PrefsValueProblem(expected); !problem.empty()) {
                check.Fail(ChildPath(where, "equals"), problem + " (or null for an absent key)");
            }
        }
    };
    h.evaluate = [](const Json& condition, Runner& runner) {
        const PrefsStore* store = runner.platform().prefs();
        if (store == nullptr) {
            return Outcome::Fail("this build has no settings store");
        }
        const std::string key = condition.at("prefs").get<std::string>();
        const Json held = ReadPref(*store, key);
        const Json& expected = condition.at("equals");
        // Types must agree: 1 is an int setting, 1.0 a float one.
        bool holds = false;
        if (expected.is_null()) {
            holds = held.is_null();
        } else if (expected.is_string()) {
            holds = held.is_string() && held == expected;
        } else if (expected.is_number_float()) {
            holds = held.is_number_float() && JsonEqual(held, expected);
        } else {
            holds = held.is_number_integer() && held == expected;
        }
        const std::string seen = held.is_null()
                                     ? "the setting " + QuotedJson(key) + " is absent"
                                     : "the setting " + QuotedJson(key) + " is " + Brief(held) +
                                           (held.is_number_float() ? " (a float)"
                                            : held.is_number()     ? " (an int)"
                                                                   : " (a string)");
        return holds ? Outcome::Pass(seen) : Outcome::Fail(seen);
    };
    return h;
}

// An event matches when every key of the pattern does: "contains" looks inside the event's
// text, any other key must be equal.
bool EventMatches(const Json& event, const Json& pattern) {
    for (const auto& [key, wanted] : pattern.items()) {
        if (key == "contains") {
            const auto text = event.find("text");
            if (text == event.end() || !text->is_string() ||
                text->get_ref<const std::string&>().find(wanted.get<std::string>()) ==
                    std::string::npos) {
                return false;
            }
            continue;
        }
        const auto value = event.find(key);
        if (value == event.end() || !JsonEqual(*value, wanted)) {
            return false;
        }
    }
    return true;
}

ConditionHandler Traced() {
    ConditionHandler h;
    h.validate = [](const Json& condition, const std::string& where, Checker& check) {
        const Json& pattern = condition.at("traced");
        const std::string at = ChildPath(where, "traced");
        if (!pattern.is_object() || pattern.empty()) {
            check.Fail(at,
                       "traced is an object of keys the event must have, as in {\"type\": \"log\", "
                       "\"contains\": \"...\"}");
            return;
        }
        if (pattern.contains("contains")) {
            check.String(pattern.at("contains"), ChildPath(at, "contains"), "contains");
        }
    };
    h.evaluate = [](const Json& condition, Runner& runner) {
        const Json& pattern = condition.at("traced");
        const bool seen =
            runner.AnyTraced([&](const Json& event) { return EventMatches(event, pattern); });
        const std::string what = "an event like " + Brief(pattern) + (seen ? " was" : " was not") +
                                 " traced since the last step (" +
                                 std::to_string(runner.TracedCount()) + " events)";
        return seen ? Outcome::Pass(what) : Outcome::Fail(what);
    };
    return h;
}

ConditionHandler Combine(const char* key) {
    ConditionHandler h;
    const std::string which = key;
    h.validate = [which](const Json& condition, const std::string& where, Checker& check) {
        const Json& list = condition.at(which);
        const std::string at = ChildPath(where, which);
        if (!list.is_array() || list.empty()) {
            check.Fail(at,
                       which + " takes a list of one or more conditions, got " +
                           (list.is_array() ? std::string("an empty list") : JsonTypeName(list)));
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            check.Condition(list[i], ChildPath(at, i));
        }
    };
    h.evaluate = [which](const Json& condition, Runner& runner) {
        const bool all = which == "all";
        std::string seen;
        for (const Json& part : condition.at(which)) {
            const Outcome verdict = runner.Evaluate(part);
            if (verdict.ok != all) {
                return verdict;  // the first that decides says why
            }
            seen += (seen.empty() ? "" : "; ") + verdict.message;
        }
        return all ? Outcome::Pass(seen) : Outcome::Fail("none held: " + seen);
    };
    return h;
}

ConditionHandler Not() {
    ConditionHandler h;
    h.validate = [](const Json& condition, const std::string& where, Checker& check) {
        check.Condition(condition.at("not"), ChildPath(where, "not"));
    };
    h.evaluate = [](const Json& condition, Runner& runner) {
        const Outcome verdict = runner.Evaluate(condition.at("not"));
        return Outcome{!verdict.ok, verdict.message};
    };
    return h;
}

}  // namespace

void RegisterRunnerConditions(Registry& registry) {
    registry.AddCondition("active", ObjectState("active"));
    registry.AddCondition("inactive", ObjectState("inactive"));
    registry.AddCondition("exists", ObjectState("exists"));
    registry.AddCondition("text", Text());
    registry.AddCondition("value", Value());
    registry.AddCondition("prefs", PrefsCondition());
    registry.AddCondition("traced", Traced());
    registry.AddCondition("all", Combine("all"));
    registry.AddCondition("any", Combine("any"));
    registry.AddCondition("not", Not());
}

}  // namespace trainsim::automation
