// A label: its string, size and alignment in its rect.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/runtime/Enum.h"
#include "platform/ui/Graphic.h"

namespace trainsim {

TRAINSIM_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
              LowerLeft, LowerCenter, LowerRight)

class Text : public Graphic {
public:
    // Labels sit on buttons: by default they let the pointer through to them.
    Text() {
        raycastTarget = false;
        color = Color::Black();
    }

    std::string text;  ///< what automation reads as the object's label
    std::int32_t fontSize = 32;
    TextAnchor alignment = TextAnchor::UpperLeft;

    void SetText(std::string value) { text = std::move(value); }
};

}  // namespace trainsim
