// Where the 1920x1080 reference canvas sits in the window: scaled to fit, centred, the rest
// letterboxed; and window points back to canvas points for the UI's hit testing.
#pragma once

#include <glm/vec2.hpp>

namespace trainsim::desktop {

struct CanvasMapping {
    glm::vec2 offset{0.0f};  ///< top-left corner of the canvas, in window pixels from the top left
    float scale = 1.0f;      ///< window pixels per canvas pixel

    static CanvasMapping Fit(glm::vec2 windowSize);
    glm::vec2 ToCanvas(glm::vec2 windowPoint) const { return (windowPoint - offset) / scale; }
    glm::vec2 ToWindow(glm::vec2 canvasPoint) const { return canvasPoint * scale + offset; }
};

}  // namespace trainsim::desktop
