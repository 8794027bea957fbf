// A rail route placed in a level: segments laid from the track object's position and heading.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/Behaviour.h"
#include "platform/train/RailPath.h"
#include "platform/train/RailSegment.h"

namespace trainsim {

// The route starts at the object's world position, heading along its forward (+Z) turned flat,
// and lies at the object's height. Moving the object or changing `segments` lays it again.
class RailTrack : public Behaviour {
public:
    std::vector<RailSegment> segments;

    float Length() const { return Path().Length(); }
    // The same length from the pieces alone, before the track is placed anywhere.
    float LaidLength() const;
    // `distance` in metres from the start, clamped to [0, Length()].
    RailPose PoseAt(float distance) const { return Path().PoseAt(distance); }
    // How far along the route its point nearest to `point` is: where a train set down beside
    // the line stands on it.
    float Project(glm::vec3 point) const { return Path().Project(point); }
    // The line as a polyline for the renderer, a point every `step` metres and the end.
    std::vector<glm::vec3> Sample(float step) const { return Path().Sample(step); }

    // The laid route itself, as of the track object's current placement.
    const RailPath& Path() const;

private:
    // What the cached path was laid from.
    mutable std::vector<RailSegment> laidSegments_;
    mutable glm::vec3 laidStart_{0.0f};
    mutable float laidHeading_ = 0.0f;
    mutable bool laid_ = false;
    mutable RailPath path_;
};

}  // namespace trainsim
