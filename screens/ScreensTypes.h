// The in-level screens' components as data files and automation name them.
#pragma once

namespace trainsim {

class TypeRegistry;

void RegisterScreensTypes(TypeRegistry& types);

}  // namespace trainsim
