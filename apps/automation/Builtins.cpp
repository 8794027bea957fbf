#include "apps/automation/Builtins.h"

#include "apps/automation/AdSteps.h"
#include "apps/automation/Conditions.h"
#include "apps/automation/DialogSteps.h"
#include "apps/automation/Registry.h"
#include "apps/automation/Steps.h"
#include "apps/automation/UiSteps.h"

namespace trainsim::automation {

void RegisterBuiltins(Registry& registry) {
    // Part of the format already, so scenarios written today fail early and clearly instead of
    // as unknown steps; each module that brings one replaces its entry below.
    for (const char* step : {"autopilot"}) {
        registry.ReserveStep(step);
    }
    registry.ReserveStep("screenshot", "screenshot is not available in headless runs");
    registry.ReserveCondition("state");

    RegisterRunnerSteps(registry);
    RegisterRunnerConditions(registry);
    RegisterUiSteps(registry);
    RegisterDialogSteps(registry);
    RegisterAdSteps(registry);
    // Later modules add theirs here: the autopilot (autopilot) and the game states (state).
}

}  // namespace trainsim::automation
