// What the next picture would show, reduced to a number: when it is the same as the last frame's
// and nothing is animating, drawing again would give the same picture, and the window can rest.
#pragma once

#include <cstdint>

namespace trainsim {
class Runtime;
class TypeRegistry;
}  // namespace trainsim

namespace trainsim::desktop {

// Every object's place in the hierarchy, its active flag and its local transform; every enabled
// component's fields as the data files name them (labels, colours, fills, sliders, cameras) and
// a button's look (normal, highlighted, pressed); the preset, the post-processing toggle and the
// open dialogs. Game time itself is not in it: a clock only counts if a label shows it.
std::uint64_t PictureFingerprint(const Runtime& runtime, const TypeRegistry* types);

// Something moves on by itself from frame to frame: a tween or a fade, or pointer events that may
// change a button's look before they reach the UI.
bool PictureAnimating(Runtime& runtime);

}  // namespace trainsim::desktop
