// The presets' table: cheaper pictures for slower machines.
#include "platform/desktop/gl/Quality.h"

#include <algorithm>
#include <array>

namespace trainsim::desktop {

// Returns a copy of one row of a table built at compile time, with the index clamped first, so
// preset 9 reads row 5 and -1 reads row 0.
QualitySettings QualityForPreset(int preset) {
    // Each row fills QualitySettings by position, so the order of its fields must match the
    // struct's.
    static constexpr std::array<QualitySettings, 6> kPresets{{
        {0.5f, 0, false, 0, 0.0f, false, 250.0f},
        {0.75f, 0, false, 0, 0.0f, false, 400.0f},
        {1.0f, 0, false, 0, 0.0f, false, 600.0f},
        {1.0f, 2, true, 512, 60.0f, false, 900.0f},
        {1.0f, 4, true, 1024, 100.0f, true, 1500.0f},
        {1.0f, 8, true, 2048, 200.0f, true, 3000.0f},
    }};
    return kPresets[static_cast<std::size_t>(std::clamp(preset, 0, 5))];
}

int SamplesToUse(int asked, std::span<const int> offers) {
    int best = 0;
    for (const int offered : offers) {
        // An offer of 1 is skipped: asked for 4 with offers 1, 2 and 8, the result is 2.
        if (offered > 1 && offered <= asked) {
            best = std::max(best, offered);
        }
    }
    return best;
}

}  // namespace trainsim::desktop
