// {"state": "LevelComplete"}: the game-state owner's current state, by name.
#include <string>

#include "apps/automation/JsonText.h"
#include "apps/automation/Registry.h"
#include "apps/automation/Runner.h"
#include "apps/game/Game.h"
#include "core/GameManager.h"
#include "platform/runtime/FieldCodec.h"

namespace trainsim {

namespace {

automation::ConditionHandler State() {
    automation::ConditionHandler h;
    h.validate = [](const Json& condition, const std::string& where, automation::Checker& check) {
        const Json& name = condition.at("state");
        const std::string at = automation::ChildPath(where, "state");
        if (!check.String(name, at, "state")) {
            return;
        }
        GameState state{};
        PlainContext ctx;
        try {
            Decode(name, state, ctx);
        } catch (const std::exception& e) {
            check.Fail(at, e.what());
        }
    };
    h.evaluate = [](const Json& condition, automation::Runner&) {
        const Ref<GameManager> manager = GameManager::gameManager;
        if (!manager) {
            return automation::Outcome::Fail("there is no GameManager yet");
        }
        const std::string now = Encode(manager->CurrentState).get<std::string>();
        const std::string seen = "the state is " + now;
        return now == condition.at("state").get<std::string>() ? automation::Outcome::Pass(seen)
                                                               : automation::Outcome::Fail(seen);
    };
    return h;
}

}  // namespace

void RegisterGameSteps(automation::Registry& registry) {
    registry.AddCondition("state", State());
}

}  // namespace trainsim
