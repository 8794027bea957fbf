// A screen-space overlay: the root of a drawn UI hierarchy, covering the whole reference screen.
#pragma once

#include <cstdint>

#include "platform/runtime/Behaviour.h"

namespace trainsim {

class Canvas : public Behaviour {
public:
    static constexpr float kReferenceWidth = 1920.0f;
    static constexpr float kReferenceHeight = 1080.0f;

    std::int32_t sortingOrder = 0;  ///< higher is drawn on top
    // A canvas inside another one sorts by its own order only with this set; otherwise it is
    // part of the outer canvas and drawn in its hierarchy order.
    bool overrideSorting = false;

    // No canvas above it in the hierarchy.
    bool IsRootCanvas() const;
    // Drawn as a layer of its own: a root canvas, or a nested one that overrides sorting.
    bool SortsOnItsOwn() const { return overrideSorting || IsRootCanvas(); }

    // Joining the UI service follows the enabled state; final, so no subclass forgets to.
    void OnEnable() final;
    void OnDisable() final;
};

}  // namespace trainsim
