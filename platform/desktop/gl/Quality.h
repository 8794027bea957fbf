// What each quality preset (0 lowest to 5 highest) asks of the renderer.
#pragma once

#include <span>

namespace trainsim::desktop {

struct QualitySettings {
    float resolutionScale = 1.0f;  ///< of the window's pixels the scene is drawn at
    int msaaSamples = 0;           ///< per pixel of the scene (0: one, no multisampling)
    bool shadows = false;          ///< the sun casts shadows
    int shadowMapSize = 0;         ///< texels along a side of the sun's depth map
    float shadowDistance = 0.0f;   ///< metres ahead of the camera that shadows reach
    bool softShadows = false;      ///< wider filtering of the shadows' edges
    float drawDistance = 600.0f;   ///< metres; scenery further away is not drawn
};

// Out-of-range presets are pulled to the nearest one.
QualitySettings QualityForPreset(int preset);

// The most samples a pixel the driver `offers` that do not exceed what was `asked`, or 0 (no
// multisampling) when it offers none that few: a driver that can only do more would multiply
// the cost of every pixel beyond what the preset allows for.
int SamplesToUse(int asked, std::span<const int> offers);

}  // namespace trainsim::desktop
