#include "apps/automation/Builtins.h"

#include "apps/automation/Conditions.h"
#include "apps/automation/Registry.h"
#include "apps/automation/Steps.h"

namespace trainsim::automation {

void RegisterBuiltins(Registry& registry) {
    // Part of the format already, so scenarios written today fail early and clearly instead of
    // as unknown steps; each module that brings one replaces its entry below.
    for (const char* step :
         {"click", "slider", "toggle", "dropdown", "dialog", "ad", "autopilot"}) {
        registry.ReserveStep(step);
    }
    registry.ReserveStep("screenshot", "screenshot is not available in headless runs");
    registry.ReserveCondition("state");

    RegisterRunnerSteps(registry);
    RegisterRunnerConditions(registry);
    // Later modules add theirs here: the UI toolkit (click, slider, toggle, dropdown), native
    // dialogs (dialog), ads (ad), the autopilot (autopilot) and the game states (state).
}

}  // namespace trainsim::automation
