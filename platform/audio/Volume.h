// Volumes are 0 (silent) to 1 (as made); anything else, NaN included, is brought into range.
#pragma once

#include <charconv>
#include <cstdlib>

namespace trainsim {

inline float ClampVolume(float volume) {
    if (volume >= 1.0f) {
        return 1.0f;
    }
    return volume > 0.0f ? volume : 0.0f;
}

// The volume as a trace line shows it: 0.3, not the 0.30000001192092896 a float widens to.
inline double TracedVolume(float volume) {
    char text[32] = {};
    std::to_chars(text, text + sizeof(text) - 1, volume);
    return std::strtod(text, nullptr);
}

}  // namespace trainsim
