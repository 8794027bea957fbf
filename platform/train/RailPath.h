// The geometry of a laid rail route: where a distance along it lies, and the other way round.
#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/train/RailSegment.h"

namespace trainsim {

// A spot on the rail and the way the line runs there.
struct RailPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  ///< +Z along the line, +Y up
    float heading = 0.0f;  ///< yaw in degrees, as a transform's Euler y (0 = +Z, 90 = +X)

    glm::vec3 Forward() const { return rotation * glm::vec3(0.0f, 0.0f, 1.0f); }
};

// Segments laid end to end on a flat plane from a start point and heading. A value type, built
// once and then only read, so a train's every step reads the same numbers.
class RailPath {
public:
    RailPath() = default;
    // `headingDegrees` is the yaw of the first piece; the route lies at the start's height.
    RailPath(glm::vec3 start, float headingDegrees, const std::vector<RailSegment>& segments);

    float Length() const { return length_; }
    // `distance` is clamped to [0, Length()].
    RailPose PoseAt(float distance) const;
    // The distance along the route of the point of the line nearest to `point` (its height is
    // ignored); the first such point when several are equally near.
    float Project(glm::vec3 point) const;
    // Points every `step` metres from the start, and the end itself. `step` must be more than 0.
    std::vector<glm::vec3> Sample(float step) const;

private:
    // Where one piece begins, worked out once.
    struct Piece {
        double startDistance = 0.0;
        double length = 0.0;
        double x = 0.0, z = 0.0;  ///< start point on the plane
        double yaw = 0.0;         ///< radians at the start
        double bend = 0.0;        ///< change of yaw per metre (negative bends left)
    };

    // The point and yaw `s` metres into `piece`.
    static void Walk(const Piece& piece, double s, double& x, double& z, double& yaw);
    static double NearestOnPiece(const Piece& piece, double px, double pz);
    RailPose Pose(double x, double z, double yaw) const;

    std::vector<Piece> pieces_;
    glm::vec3 start_{0.0f};
    float startYaw_ = 0.0f;  ///< radians
    float length_ = 0.0f;
};

}  // namespace trainsim
