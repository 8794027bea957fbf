// The gameplay components as data files and automation name them.
#pragma once

namespace trainsim {

class TypeRegistry;

void RegisterGameplayTypes(TypeRegistry& types);

}  // namespace trainsim
