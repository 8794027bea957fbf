// The UI component types data files may name, with their fields and the methods event lists
// may call.
#pragma once

namespace trainsim {

class TypeRegistry;

// RectTransform, Canvas, Image, Text, Button, Slider, Toggle, Dropdown.
void RegisterUiTypes(TypeRegistry& types);

}  // namespace trainsim
