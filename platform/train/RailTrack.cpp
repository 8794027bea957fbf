// Laying a track's path from its object, again only when the object or its segments change.
#include "platform/train/RailTrack.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/runtime/Transform.h"

namespace trainsim {

float RailTrack::LaidLength() const {
    double total = 0.0;
    for (const RailSegment& segment : segments) {
        total += std::max(0.0, static_cast<double>(segment.length));
    }
    return static_cast<float>(total);
}

const RailPath& RailTrack::Path() const {
    const Transform& t = transform();
    const glm::vec3 start = t.Position();
    const glm::vec3 forward = t.Forward();
    // A track object tipped straight up or down has no heading on the plane; it runs along +Z.
    const bool flat = std::abs(forward.x) + std::abs(forward.z) < 1e-6f;
    const float heading =
        flat ? 0.0f
             : static_cast<float>(std::atan2(forward.x, forward.z) * 180.0 / std::numbers::pi);
    if (!laid_ || start != laidStart_ || heading != laidHeading_ || segments != laidSegments_) {
        path_ = RailPath(start, heading, segments);
        laidStart_ = start;
        laidHeading_ = heading;
        laidSegments_ = segments;
        laid_ = true;
    }
    return path_;
}

}  // namespace trainsim
