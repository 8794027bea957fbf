// The conditions the runner itself brings: active, inactive, exists, text, value, prefs,
// traced, and all, any and not to combine them.
#pragma once

namespace trainsim::automation {

class Registry;

void RegisterRunnerConditions(Registry& registry);

}  // namespace trainsim::automation
