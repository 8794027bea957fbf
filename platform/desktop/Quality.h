// What each quality preset (0 lowest to 5 highest) asks of the renderer.
#pragma once

namespace trainsim::desktop {

struct QualitySettings {
    float resolutionScale = 1.0f;  ///< of the window's pixels the scene is drawn at
    int msaaSamples = 0;
    bool shadows = false;
    float drawDistance = 600.0f;  ///< metres; scenery further away is not drawn
};

// Out-of-range presets are pulled to the nearest one.
QualitySettings QualityForPreset(int preset);

}  // namespace trainsim::desktop
