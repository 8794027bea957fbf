// What the driver's HUD writes: distances as a driver reads them off the line, and how close a
// stop came to its mark.
#pragma once

#include <string>

namespace trainsim {

// Metres to the nearest 10 below a kilometre, to the nearest 100 from there; never below 0.
int RoundedDistance(float metres);
// A rounded distance: "850 m", "1.2 km".
std::string DistanceText(int metres);

// "Next stop Millbrook in 850 m", or "Next stop 850 m" for a station without a name.
std::string NextStopText(const std::string& station, int metres);
std::string FinishText(int metres);
std::string LimitAheadText(int limit, int metres);

// "Perfect" within 1 m of the mark, "Great" within 3 m, "Good" beyond; with the distance off.
std::string StopGradeText(float metresOff);

inline constexpr const char* kStopHereText = "Stop here";
inline constexpr const char* kPastTheStopText = "Past the stop";

}  // namespace trainsim
