// The sun's camera for the shadow map: an orthographic view along the sunlight that holds
// the near part of the player's view, so the shadows near the train get the map's detail.
#pragma once

#include <array>

#include <glm/glm.hpp>

namespace trainsim::desktop {

struct SunView {
    glm::mat4 viewProj{1.0f};  ///< world to the map's clip space (depth -1 near the sun)
    float texel = 0.0f;        ///< metres one texel of the map covers
    float depthRange = 0.0f;   ///< metres from the map's nearest depth to its farthest
};

// Fits the sun's view around the corners of a slice of the camera's view. `towardSun` is the
// unit direction to the sun; things up to `casterReach` metres further towards it still land
// in the map, so a tall mountain outside the slice shades the ground inside it. The view
// moves in whole texels of a `mapSize` map and keeps its size while the camera turns, so the
// shadows' edges hold still.
SunView FitSunView(const std::array<glm::vec3, 8>& corners, glm::vec3 towardSun, int mapSize,
                   float casterReach);

}  // namespace trainsim::desktop
