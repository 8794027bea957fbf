// The scenario step that makes a sandbox ad network report: {"ad": {...}}.
#pragma once

namespace trainsim::automation {

class Registry;

void RegisterAdSteps(Registry& registry);

}  // namespace trainsim::automation
