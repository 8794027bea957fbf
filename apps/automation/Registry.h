// The steps and conditions a scenario may use. The runner's own register in Builtins.cpp; later
// modules (UI, dialogs, ads, autopilot) add theirs there too, through AddStep and AddCondition.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "apps/automation/JsonText.h"

namespace trainsim {
class TypeRegistry;
}

namespace trainsim::automation {

class Registry;
class Runner;

// One thing wrong with a scenario: the JSON path ("/steps/3/until/text") and why.
struct Problem {
    std::string where;
    std::string reason;
};

// A step's result, or a condition's verdict. `message` says why it failed; for a condition it
// also says what was seen when it held, so that `not` can explain itself.
struct Outcome {
    bool ok = true;
    std::string message;

    static Outcome Pass(std::string seen = {}) { return {true, std::move(seen)}; }
    static Outcome Fail(std::string why) { return {false, std::move(why)}; }
};

// What a validate function reports to. Validation runs over the whole scenario before the game
// starts, so a typo in the last step costs nothing.
class Checker {
public:
    Checker(const Registry& registry, const TypeRegistry& types)
        : registry_(&registry), types_(&types) {}

    void Fail(std::string where, std::string reason);
    const std::vector<Problem>& problems() const { return problems_; }
    const TypeRegistry& types() const { return *types_; }

    // A nested condition, as until, expect, all, any and not take.
    void Condition(const Json& condition, const std::string& where);
    // An object name: a path, "Type.field[i]", "Type" or a bare name.
    void ObjectName(const Json& name, const std::string& where);

    // Small shapes many handlers share; each reports and returns false when the value is wrong.
    bool String(const Json& value, const std::string& where, std::string_view what);
    bool Boolean(const Json& value, const std::string& where, std::string_view what);
    bool Seconds(const Json& value, const std::string& where, std::string_view what,
                 bool zeroAllowed);

private:
    const Registry* registry_;   ///< outlives the checker
    const TypeRegistry* types_;  ///< likewise
    std::vector<Problem> problems_;
    int depth_ = 0;
};

struct StepHandler {
    std::vector<std::string> options;  ///< keys allowed beside the step's own ("timeout")
    // Checks the step (the whole object, at `where`) before anything runs.
    std::function<void(const Json& step, const std::string& where, Checker& check)> validate;
    std::function<Outcome(const Json& step, Runner& runner)> execute;
    // The step acts on the game (a key, a click): it takes effect in the input phase of the
    // next frame, which the runner runs before the next step.
    bool acts = false;
};

struct ConditionHandler {
    std::vector<std::string> options;  ///< keys allowed beside the condition's own ("equals")
    std::function<void(const Json& condition, const std::string& where, Checker& check)> validate;
    // Called before and after frames; must not change the game.
    std::function<Outcome(const Json& condition, Runner& runner)> evaluate;
};

class Registry {
public:
    // A later registration of the same key replaces the earlier one (a reserved key's too).
    void AddStep(std::string key, StepHandler handler);
    void AddCondition(std::string key, ConditionHandler handler);
    // Keys the format has but this build cannot run: validation answers `reason`
    // ("click is not available yet" when empty) and the run stops before it starts.
    void ReserveStep(std::string key, std::string reason = {});
    void ReserveCondition(std::string key, std::string reason = {});

    // Checks one step or condition object and what it nests.
    void CheckStep(const Json& step, const std::string& where, Checker& check) const;
    void CheckCondition(const Json& condition, const std::string& where, Checker& check) const;

    // The handler of a checked step or condition (std::logic_error for an unchecked one).
    const StepHandler& Step(const Json& step) const;
    const ConditionHandler& Condition(const Json& condition) const;

private:
    template <class H>
    struct Entry {
        H handler;
        std::string unavailable;  ///< set for reserved keys
    };
    template <class H>
    static void Check(const std::map<std::string, Entry<H>>& entries, const char* kind,
                      const Json& json, const std::string& where, Checker& check);
    template <class H>
    static const std::string* KeyOf(const std::map<std::string, Entry<H>>& entries,
                                    const Json& json);

    std::map<std::string, Entry<StepHandler>> steps_;
    std::map<std::string, Entry<ConditionHandler>> conditions_;
};

}  // namespace trainsim::automation
