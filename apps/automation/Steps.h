// The steps the runner itself brings: wait, frames, until, key, online, prefs, print, expect.
#pragma once

namespace trainsim::automation {

class Registry;

void RegisterRunnerSteps(Registry& registry);

}  // namespace trainsim::automation
