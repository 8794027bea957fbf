// Straight pieces and circular arcs laid end to end, walked and projected in closed form.
#include "platform/train/RailPath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace trainsim {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
// Below this bend a piece is walked as straight: the arc formulas lose their digits there.
constexpr double kStraightBend = 1e-9;

// sin(u) / u, without the hole at 0.
double Sinc(double u) {
    return std::abs(u) < 1e-4 ? 1.0 - u * u / 6.0 : std::sin(u) / u;
}

double Distance2(double ax, double az, double bx, double bz) {
    return (ax - bx) * (ax - bx) + (az - bz) * (az - bz);
}

}  // namespace

RailPath::RailPath(glm::vec3 start, float headingDegrees, const std::vector<RailSegment>& segments)
    : start_(start), startYaw_(static_cast<float>(headingDegrees * kDegToRad)) {
    double x = start.x;
    double z = start.z;
    double yaw = startYaw_;
    double total = 0.0;
    pieces_.reserve(segments.size());
    for (const RailSegment& segment : segments) {
        Piece piece;
        piece.startDistance = total;
        piece.length = std::max(0.0, static_cast<double>(segment.length));
        piece.x = x;
        piece.z = z;
        piece.yaw = yaw;
        // A left turn swings +Z towards -X, which is a falling yaw.
        piece.bend = piece.length > 0.0 ? -segment.turn * kDegToRad / piece.length : 0.0;
        pieces_.push_back(piece);
        Walk(piece, piece.length, x, z, yaw);
        total += piece.length;
    }
    length_ = static_cast<float>(total);
}

void RailPath::Walk(const Piece& piece, double s, double& x, double& z, double& yaw) {
    // The chord of an arc runs at the mean of its start and end headings.
    const double swept = piece.bend * s;
    const double chord = s * Sinc(swept / 2.0);
    const double mid = piece.yaw + swept / 2.0;
    x = piece.x + chord * std::sin(mid);
    z = piece.z + chord * std::cos(mid);
    yaw = piece.yaw + swept;
}

RailPose RailPath::Pose(double x, double z, double yaw) const {
    RailPose pose;
    pose.position = glm::vec3(static_cast<float>(x), start_.y, static_cast<float>(z));
    pose.rotation = glm::angleAxis(static_cast<float>(yaw), glm::vec3(0.0f, 1.0f, 0.0f));
    pose.heading = static_cast<float>(std::remainder(yaw / kDegToRad, 360.0));
    return pose;
}

RailPose RailPath::PoseAt(float distance) const {
    if (pieces_.empty()) {
        return Pose(start_.x, start_.z, startYaw_);
    }
    const double d = std::clamp(static_cast<double>(distance), 0.0, static_cast<double>(length_));
    // The last piece that starts at or before `d`.
    auto it = std::upper_bound(pieces_.begin(), pieces_.end(), d,
                               [](double v, const Piece& p) { return v < p.startDistance; });
    const Piece& piece = *std::prev(it);
    double x = 0.0, z = 0.0, yaw = 0.0;
    Walk(piece, std::min(d - piece.startDistance, piece.length), x, z, yaw);
    return Pose(x, z, yaw);
}

double RailPath::NearestOnPiece(const Piece& piece, double px, double pz) {
    if (std::abs(piece.bend) < kStraightBend) {
        const double dx = std::sin(piece.yaw);
        const double dz = std::cos(piece.yaw);
        const double along = (px - piece.x) * dx + (pz - piece.z) * dz;
        return std::clamp(along, 0.0, piece.length);
    }
    // The arc's centre lies a radius off the start, on the side the line bends to.
    const double radius = 1.0 / std::abs(piece.bend);
    const double side = piece.bend < 0.0 ? -1.0 : 1.0;  // -1: bends left
    // Right of a heading is (cos yaw, -sin yaw) on the (x, z) plane.
    const double cx = piece.x + side * radius * std::cos(piece.yaw);
    const double cz = piece.z - side * radius * std::sin(piece.yaw);
    const double ax = piece.x - cx, az = piece.z - cz;
    const double bx = px - cx, bz = pz - cz;
    // The angle from the start to the point, counted the way the train goes round.
    const double travel = -side;  // the sign of cross(a, heading) on this plane
    const double angle = std::atan2(travel * (ax * bz - az * bx), ax * bx + az * bz);
    const double sweep = std::abs(piece.bend) * piece.length;
    if (angle >= 0.0 && angle <= sweep && (bx != 0.0 || bz != 0.0)) {
        return angle * radius;
    }
    // Beyond either end of the arc the nearer end is nearest.
    double ex = 0.0, ez = 0.0, eyaw = 0.0;
    Walk(piece, piece.length, ex, ez, eyaw);
    return Distance2(px, pz, ex, ez) < Distance2(px, pz, piece.x, piece.z) ? piece.length : 0.0;
}

float RailPath::Project(glm::vec3 point) const {
    double best = 0.0;
    double bestGap = std::numeric_limits<double>::infinity();
    for (const Piece& piece : pieces_) {
        const double s = NearestOnPiece(piece, point.x, point.z);
        double x = 0.0, z = 0.0, yaw = 0.0;
        Walk(piece, s, x, z, yaw);
        const double gap = Distance2(point.x, point.z, x, z);
        // Strictly nearer only: a joint belongs to the piece that reaches it first.
        if (gap < bestGap - 1e-9) {
            bestGap = gap;
            best = piece.startDistance + s;
        }
    }
    return static_cast<float>(std::min(best, static_cast<double>(length_)));
}

std::vector<glm::vec3> RailPath::Sample(float step) const {
    if (!(step > 0.0f) || !std::isfinite(step)) {
        throw std::invalid_argument("a rail is sampled at a step of more than 0 metres");
    }
    std::vector<glm::vec3> points;
    const auto count = static_cast<std::size_t>(std::floor(length_ / step));
    points.reserve(count + 2);
    for (std::size_t i = 0; i <= count; ++i) {
        points.push_back(PoseAt(static_cast<float>(i) * step).position);
    }
    if (static_cast<float>(count) * step < length_) {
        points.push_back(PoseAt(length_).position);
    }
    return points;
}

}  // namespace trainsim
