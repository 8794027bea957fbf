// The front-end menus' components as data files and automation name them.
#pragma once

namespace trainsim {

class TypeRegistry;

void RegisterMenusTypes(TypeRegistry& types);

}  // namespace trainsim
