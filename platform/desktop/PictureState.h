// What the next picture would show, reduced to a number: when it is the same as the last frame's
// and nothing is animating, drawing again would give the same picture, and the window can rest.
#pragma once

#include <cstdint>
#include <span>

namespace trainsim {
class GameObject;
class Runtime;
class TypeRegistry;
}  // namespace trainsim

namespace trainsim::desktop {

// Every object's place in the hierarchy, its active flag and its local transform; every enabled
// component's fields as the data files name them (labels, colours, fills, sliders, cameras) and
// a button's look (normal, highlighted, pressed); the preset, the post-processing toggle and the
// open dialogs. Game time itself is not in it: a clock only counts if a label shows it.
//
// Split in two: `moving` covers the objects at or below `lively` (UI objects that animate by
// themselves, such as a pulsing button) and `steady` all the others. While only `moving`
// changes, only the lively objects' part of the window need be drawn again.
struct SplitFingerprint {
    std::uint64_t steady = 0;
    std::uint64_t moving = 0;
    bool operator==(const SplitFingerprint&) const = default;
};
SplitFingerprint PictureFingerprint(const Runtime& runtime, const TypeRegistry* types,
                                    std::span<const GameObject* const> lively);

}  // namespace trainsim::desktop
