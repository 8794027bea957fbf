// The scenario steps that work the UI as a player does: click, slider, toggle, dropdown.
#pragma once

namespace trainsim::automation {

class Registry;

void RegisterUiSteps(Registry& registry);

}  // namespace trainsim::automation
