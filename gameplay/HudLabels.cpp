/*
 * Turns distances, limits and stop errors into the driver's short texts. RoundedDistance picks the
 * step, and the label functions pass whole metres on to DistanceText for the unit.
 */
#include "gameplay/HudLabels.h"

#include <cmath>
#include <cstdio>

namespace trainsim {

int RoundedDistance(float metres) {
    // Written as a negation so that NaN also ends up as 0.
    if (!(metres > 0.0f)) {
        return 0;
    }
    // 847 becomes 850, while 995 rounds up to 1000 and so falls through to the hundreds.
    const double tens = std::round(static_cast<double>(metres) / 10.0) * 10.0;
    if (tens < 1000.0) {
        return static_cast<int>(tens);
    }
    return static_cast<int>(std::round(static_cast<double>(metres) / 100.0) * 100.0);
}

std::string DistanceText(int metres) {
    if (metres < 1000) {
        return std::to_string(metres) + " m";
    }
    char km[32];
    // Integer division cuts rather than rounds: 1200 gives 1 and 2, and an unrounded 1290 would
    // also read 1.2 km.
    std::snprintf(km, sizeof km, "%d.%d km", metres / 1000, metres % 1000 / 100);
    return km;
}

std::string NextStopText(const std::string& station, int metres) {
    if (station.empty()) {
        return "Next stop " + DistanceText(metres);
    }
    return "Next stop " + station + " in " + DistanceText(metres);
}

std::string FinishText(int metres) {
    return "Finish " + DistanceText(metres);
}

std::string LimitAheadText(int limit, int metres) {
    return "Limit " + std::to_string(limit) + " in " + DistanceText(metres);
}

std::string StopGradeText(float metresOff) {
    // Graded as shown, so "1.0 m" is always "Perfect".
    const float off = std::round(std::fabs(metresOff) * 10.0f) / 10.0f;
    // 1.04 is graded as 1.0, Perfect; 1.06 as 1.1, Great.
    const char* grade = off <= 1.0f ? "Perfect" : off <= 3.0f ? "Great" : "Good";
    char line[64];
    std::snprintf(line, sizeof line, "%s %.1f m", grade, static_cast<double>(off));
    return line;
}

}  // namespace trainsim
