// A rectangle on the reference canvas (1920x1080 pixels, origin top left, y down).
#pragma once

#include <glm/vec2.hpp>

namespace trainsim {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    // Left and top edges are inside, right and bottom ones are not, so that rows laid edge to
    // edge never both take a point.
    bool Contains(glm::vec2 point) const {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Size() const { return {width, height}; }

    bool operator==(const Rect&) const = default;
};

}  // namespace trainsim
