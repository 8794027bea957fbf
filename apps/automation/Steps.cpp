#include "apps/automation/Steps.h"

#include <algorithm>
#include <cstdint>

#include "apps/automation/ObjectQuery.h"
#include "apps/automation/PrefsValue.h"
#include "apps/automation/Registry.h"
#include "apps/automation/Runner.h"
#include "platform/Platform.h"
#include "platform/prefs/PrefsStore.h"

namespace trainsim::automation {

namespace {

constexpr std::uint64_t kMaxFramesPerStep = 10'000'000;
constexpr double kDefaultTimeout = 30.0;

// What a print step reads: a static field or a field holding a value prints that value; an
// object (including one a reference field names) prints its label text.
struct PrintTarget {
    std::optional<ObjectQuery> object;
    std::optional<FieldQuery> field;
    std::string error;
};

PrintTarget ResolvePrint(const std::string& text, const TypeRegistry& types) {
    PrintTarget target;
    std::string fieldError;
    if (auto field = ParseFieldQuery(text, types, fieldError); field && field->isStatic) {
        target.field = std::move(field);
        return target;
    }
    if (auto object = ParseObjectQuery(text, types, target.error)) {
        target.object = std::move(object);
        return target;
    }
    if (auto field = ParseFieldQuery(text, types, fieldError)) {
        target.field = std::move(field);
        target.error.clear();
    }
    return target;
}

StepHandler Wait() {
    StepHandler h;
    h.validate = [](const Json& step, const std::string& where, Checker& check) {
        check.Seconds(step.at("wait"), ChildPath(where, "wait"), "wait", true);
    };
    h.execute = [](const Json& step, Runner& runner) {
        return runner.Seconds(step.at("wait").get<double>());
    };
    return h;
}

StepHandler Frames() {
    StepHandler h;
    h.validate = [](const Json& step, const std::string& where, Checker& check) {
        const Json& frames = step.at("frames");
        bool fits = false;
        if (frames.is_number_unsigned()) {
            fits = frames.get<std::uint64_t>() <= kMaxFramesPerStep;
        } else if (frames.is_number_integer()) {
            fits = frames.get<std::int64_t>() >= 0 &&
                   static_cast<std::uint64_t>(frames.get<std::int64_t>()) <= kMaxFramesPerStep;
        }
        if (!fits) {
            check.Fail(ChildPath(where, "frames"),
                       "frames is a whole number from 0 to 10000000, got " + Brief(frames));
        }
    };
    h.execute = [](const Json& step, Runner& runner) {
        return runner.Frames(step.at("frames").get<std::uint64_t>());
    };
    return h;
}

StepHandler Until() {
    StepHandler h;
    h.options = {"timeout"};
    h.validate = [](const Json& step, const std::string& where, Checker& check) {
        check.Condition(step.at("until"), ChildPath(where, "until"));
        if (step.contains("timeout")) {
            check.Seconds(step.at("timeout"), ChildPath(where, "timeout"), "timeout", false);
        }
    };
    h.execute = [](const Json& step, Runner& runner) {
        const double timeout =
            step.contains("timeout") ? step.at("timeout").get<double>() : kDefaultTimeout;
        return runner.Until(step.at("until"), timeout);
    };
    return h;
}

StepHandler Key() {
    StepHandler h;
    h.acts = true;
    h.options = {"seconds"};
    h.validate = [](const Json& step, const std::string& where, Checker& check) {
        const Json& key = step.at("key");
        const std::string at = ChildPath(where, "key");
        if (check.String(key, at, "key") &&
            std::find(action::kAll.begin(), action::kAll.end(), key.get<std::string>()) ==
                action::kAll.end()) {
            std::string known;
            for (const std::string_view name : action::kAll) {
                known += (known.empty() ? "" : ", ") + std::string(name);
            }
            check.Fail(at, "unknown key " + Brief(key) + " (keys: " + known + ")");
        }
        if (step.contains("seconds")) {
            check.Seconds(step.at("seconds"), ChildPath(where, "seconds"), "seconds", false);
        }
    };
    // A tap goes down and up in the next frame; with "seconds" the action is held that long of
    // game time and let go in the frame after.
    h.execute = [](const Json& step, Runner& runner) {
        const std::string name = step.at("key").get<std::string>();
        Input& input = runner.runtime().input();
        input.QueuePress(name);
        if (step.contains("seconds")) {
            if (Outcome held = runner.Seconds(step.at("seconds").get<double>()); !held.ok) {
                return held;
            }
        }
        input.QueueRelease(name);
        return Outcome::Pass();
    };
    return h;
}

StepHandler Online() {
    StepHandler h;
    h.validate = [](const Json& step, const std::string& where, Checker& check) {
        check.Boolean(step.at("online"), ChildPath(where, "online"), "online");
    };
    h.execute = [](const Json& step, Runner& runner) {
        runner.runtime().application().internetReachable = step.at("online").get<bool>();
        return Outcome::Pass();
    };
    return h;
}

StepHandler PrefsStep() {
    StepHandler h;
    h.validate = [](const Json& step, const std::string& where, Checker& check) {
        const Json& prefs = step.at("prefs");
        const std::string at = ChildPath(where, "prefs");
        if (!prefs.is_object()) {
            check.Fail(at, "prefs is an object of settings, as in {\"UnlockedLevel\": 10}, got " +
                               JsonTypeName(prefs));
            return;
        }
        for (const auto& [key, value] : prefs.items()) {
            if (std::string problem = PrefsValueProblem(value); !problem.empty()) {
                check.Fail(ChildPath(at, key), problem);
            }
        }
    };
    h.execute = [](const Json& step, Runner& runner) {
        PrefsStore* store = runner.platform().prefs();
        if (store == nullptr) {
            return Outcome::Fail("this build has no settings store");
        }
        for (const auto& [key, value] : step.at("prefs").items()) {
            if (Result<void> written = WritePref(*store, key, value); !written) {
                return Outcome::Fail("the settings store refused " + key + " = " + Brief(value) +
                                     ": " + written.error());
            }
        }
        if (Result<void> saved = store->Save(); !saved) {
            return Outcome::Fail("the settings could not be saved: " + saved.error());
        }
        return Outcome::Pass();
    };
    return h;
}

StepHandler Print() {
    StepHandler h;
    h.validate = [](const Json& step, const std::string& where, Checker& check) {
        const Json& what = step.at("print");
        const std::string at = ChildPath(where, "print");
        if (!what.is_string() || what.get_ref<const std::string&>().empty()) {
            check.Fail(
                at, "print takes an object or \"Type.field\", got " +
                        (what.is_string() ? std::string("an empty string") : JsonTypeName(what)));
            return;
        }
        const PrintTarget target = ResolvePrint(what.get<std::string>(), check.types());
        if (!target.object && !target.field) {
            check.Fail(at, target.error);
        }
    };
    // A print never fails the run: it is how one looks around while writing a scenario.
    h.execute = [](const Json& step, Runner& runner) {
        const std::string what = step.at("print").get<std::string>();
        const PrintTarget target = ResolvePrint(what, runner.types());
        Json fields = {{"what", what}, {"value", nullptr}};
        if (target.field) {
            FieldValue read = ReadField(*target.field, runner.runtime(), runner.types());
            if (read.found) {
                fields["value"] = std::move(read.value);
            } else {
                fields["missing"] = read.why;
            }
        } else if (target.object) {
            const Found found = FindObject(*target.object, runner.runtime(), runner.types());
            if (!found.object) {
                fields["missing"] = found.why;
            } else if (auto text = LabelText(*found.object, runner.types())) {
                fields["value"] = *text;
            } else {
                fields["missing"] = found.object->Path() + " has no text label";
            }
        } else {
            fields["missing"] = target.error;
        }
        runner.runtime().trace().Emit("print", std::move(fields));
        return Outcome::Pass();
    };
    return h;
}

// Keeps a label's text as it stands, for a later {"text": ..., "unchanged": true}.
StepHandler Note() {
    StepHandler h;
    h.validate = [](const Json& step, const std::string& where, Checker& check) {
        check.ObjectName(step.at("note"), ChildPath(where, "note"));
    };
    h.execute = [](const Json& step, Runner& runner) {
        const Found found =
            FindNamedObject(step.at("note").get<std::string>(), runner.runtime(), runner.types());
        if (!found.object) {
            return Outcome::Fail(found.why);
        }
        const auto text = LabelText(*found.object, runner.types());
        if (!text) {
            return Outcome::Fail(found.object->Path() + " has no text label");
        }
        runner.Note(found.object->Path(), *text);
        return Outcome::Pass("noted the text of " + found.object->Path() + ": " + *text);
    };
    return h;
}

StepHandler Expect() {
    StepHandler h;
    h.validate = [](const Json& step, const std::string& where, Checker& check) {
        check.Condition(step.at("expect"), ChildPath(where, "expect"));
    };
    h.execute = [](const Json& step, Runner& runner) {
        Outcome verdict = runner.Evaluate(step.at("expect"));
        return verdict.ok ? verdict : Outcome::Fail("not met: " + verdict.message);
    };
    return h;
}

}  // namespace

void RegisterRunnerSteps(Registry& registry) {
    registry.AddStep("wait", Wait());
    registry.AddStep("frames", Frames());
    registry.AddStep("until", Until());
    registry.AddStep("key", Key());
    registry.AddStep("online", Online());
    registry.AddStep("prefs", PrefsStep());
    registry.AddStep("print", Print());
    registry.AddStep("note", Note());
    registry.AddStep("expect", Expect());
}

}  // namespace trainsim::automation
