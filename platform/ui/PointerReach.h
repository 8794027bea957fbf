// Whether a player's pointer could reach a control: pressed at its centre, the one hit test the
// pointer itself goes through finds that control and nothing over it. Scenario clicks and the
// driving keys both ask this, so neither works a control a player could not touch.
#pragma once

#include <optional>
#include <string>

namespace trainsim {

class Selectable;
class UiSystem;

// Why the pointer at the centre of `control` would miss it (covered, off every canvas, no graphic
// that takes the pointer, another control's), or nothing when it would reach it.
std::optional<std::string> WhyPointerMisses(const UiSystem& ui, const Selectable& control);
inline bool PointerReaches(const UiSystem& ui, const Selectable& control) {
    return !WhyPointerMisses(ui, control).has_value();
}

}  // namespace trainsim
