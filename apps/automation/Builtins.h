// The one place where a build's steps and conditions are registered.
#pragma once

namespace trainsim::automation {

class Registry;

void RegisterBuiltins(Registry& registry);

}  // namespace trainsim::automation
