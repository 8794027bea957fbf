// The station-stop progress indicator that the stop volumes and the finish share.
#pragma once

#include "platform/ui/Image.h"

namespace trainsim {

// The gameplay screen's indicator; null when no gameplay screen is up.
Ref<Image> ParkingIndicator();

// One stay report: shows the indicator and adds one step; true once it is exactly full.
bool AdvanceParking(Image& indicator);
// Hidden and back at 0, as between stops.
void ResetParking(Image& indicator);

inline constexpr float kParkingStep = 0.005f;  ///< the 201st report fills it exactly
inline constexpr const char* kTrainTag = "Train";

}  // namespace trainsim
