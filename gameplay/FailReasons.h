// What the failed screen says about why a run ended.
#pragma once

namespace trainsim::fail_reason {

inline constexpr const char* kOverTheLimit = "Over the speed limit";
inline constexpr const char* kOutOfTime = "Out of time";
// Told by a fail volume whose level data gives no reason of its own.
inline constexpr const char* kOffTheRoute = "Off the route";

}  // namespace trainsim::fail_reason
