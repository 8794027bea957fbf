// The scenario steps and conditions that know the game: the state, the autopilot.
#include <string>

#include "apps/automation/JsonText.h"
#include "apps/automation/Registry.h"
#include "apps/automation/Runner.h"
#include "apps/game/Autopilot.h"
#include "apps/game/Game.h"
#include "core/GameManager.h"
#include "platform/runtime/FieldCodec.h"

namespace trainsim {

namespace {

// Builds the "state" condition. Validation proves that the name is a GameState, so a misspelt one
// is reported with its place in the scenario; evaluation then compares names as text.
automation::ConditionHandler State() {
    automation::ConditionHandler h;
    h.validate = [](const Json& condition, const std::string& where, automation::Checker& check) {
        const Json& name = condition.at("state");
        const std::string at = automation::ChildPath(where, "state");
        if (!check.String(name, at, "state")) {
            return;
        }
        // A scratch value: only whether Decode throws matters, and its message becomes the
        // reported problem.
        GameState state{};
        PlainContext ctx;
        try {
            Decode(name, state, ctx);
        } catch (const std::exception& e) {
            check.Fail(at, e.what());
        }
    };
    h.evaluate = [](const Json& condition, automation::Runner&) {
        // Read anew at each evaluation, since the manager may not exist yet; that case fails with
        // a reason instead of dereferencing null.
        const Ref<GameManager> manager = GameManager::gameManager;
        if (!manager) {
            return automation::Outcome::Fail("there is no GameManager yet");
        }
        const std::string now = Encode(manager->CurrentState).get<std::string>();
        const std::string seen = "the state is " + now;
        // The encoded spelling is what counts, so the scenario must write the name just as Encode
        // does. The state seen is reported on a pass as well as on a failure.
        return now == condition.at("state").get<std::string>() ? automation::Outcome::Pass(seen)
                                                               : automation::Outcome::Fail(seen);
    };
    return h;
}

// {"autopilot": true}: the autopilot drives from the next frame on; false hands back.
automation::StepHandler AutopilotStep() {
    automation::StepHandler h;
    h.acts = true;
    h.validate = [](const Json& step, const std::string& where, automation::Checker& check) {
        check.Boolean(step.at("autopilot"), automation::ChildPath(where, "autopilot"), "autopilot");
    };
    h.execute = [](const Json& step, automation::Runner& runner) {
        AutopilotOf(runner.runtime()).SetEnabled(step.at("autopilot").get<bool>());
        return automation::Outcome::Pass();
    };
    return h;
}

}  // namespace

// The names given here are also the JSON keys that the handlers read with at(), so a renamed step
// or condition has to change in both places.
void RegisterGameSteps(automation::Registry& registry) {
    registry.AddCondition("state", State());
    registry.AddStep("autopilot", AutopilotStep());
}

}  // namespace trainsim
