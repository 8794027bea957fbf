// The game-flow components as data files and automation name them.
#pragma once

namespace trainsim {

class TypeRegistry;

void RegisterCoreTypes(TypeRegistry& types);
// Clears the global instances and the process-wide data, as a new process starts.
void ResetCoreStatics();

}  // namespace trainsim
