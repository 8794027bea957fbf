#include "gameplay/NumberFormat.h"

#include <cmath>
#include <cstdio>

namespace trainsim {

std::string FormatWhole(double value, int digits) {
    const double rounded = std::round(value);  // halves away from zero
    std::string text = std::to_string(static_cast<long long>(std::fabs(rounded)));
    if (static_cast<int>(text.size()) < digits) {
        text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    }
    return rounded < 0.0 ? "-" + text : text;
}

std::string FormatGeneral(float value) {
    char buffer[32];
    // Exponent form past 7 digits or below 0.0001, with a capital E: 10000000 is "1E+07".
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    return buffer;
}

}  // namespace trainsim
