// The game-flow components as data files and automation name them.
#pragma once

namespace trainsim {

class TypeRegistry;

void RegisterCoreTypes(TypeRegistry& types);

}  // namespace trainsim
