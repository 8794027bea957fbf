// Where a laid route runs: lengths, end poses and headings of straights and bends, points
// beside the line brought back onto it, and the polyline handed to the renderer.
#include <gtest/gtest.h>

#include <numbers>
#include <stdexcept>

#include "tests/platform/train/TrainTestKit.h"

namespace trainsim::train_test {
namespace {

// A quarter circle of 100 m has this radius.
const float kR = static_cast<float>(100.0 / (std::numbers::pi / 2.0));

struct Route {
    const char* name;
    std::vector<RailSegment> segments;
    float length;
    glm::vec3 end;
    float endHeading;  ///< degrees, 90 = facing +X
    float midDistance;
    glm::vec3 mid;  ///< where the route is at midDistance
    float midHeading;
};

const float kDiag = static_cast<float>(std::numbers::sqrt2 / 2.0);

const Route kRoutes[] = {
    {"straight", {{250.0f, 0.0f}}, 250.0f, {0, 0, 250}, 0.0f, 100.0f, {0, 0, 100}, 0.0f},
    {"left quarter circle",
     {{100.0f, 90.0f}},
     100.0f,
     {-kR, 0, kR},
     -90.0f,
     50.0f,
     {-kR + kR * kDiag, 0, kR* kDiag},
     -45.0f},
    {"right quarter circle",
     {{100.0f, -90.0f}},
     100.0f,
     {kR, 0, kR},
     90.0f,
     50.0f,
     {kR - kR * kDiag, 0, kR* kDiag},
     45.0f},
    {"S-curve: left, then right",
     {{100.0f, 90.0f}, {100.0f, -90.0f}},
     200.0f,
     {-2 * kR, 0, 2 * kR},
     0.0f,
     100.0f,
     {-kR, 0, kR},
     -90.0f},
    {"straight into a half circle back",
     {{50.0f, 0.0f}, {200.0f, 180.0f}},
     250.0f,
     {-2 * kR, 0, 50},
     180.0f,
     150.0f,
     {-kR, 0, 50 + kR},
     -90.0f},
};

TEST_F(TrainTest, RoutesRunWhereTheirSegmentsLayThem) {
    for (const Route& route : kRoutes) {
        SCOPED_TRACE(route.name);
        RailTrack& track = Track(route.segments);
        EXPECT_NEAR(track.Length(), route.length, 1e-3f);

        const RailPose start = track.PoseAt(0.0f);
        ExpectNear(start.position, glm::vec3(0.0f), 1e-4f, "start");
        EXPECT_NEAR(HeadingGap(start.heading, 0.0f), 0.0f, 1e-3f);

        const RailPose end = track.PoseAt(route.length);
        ExpectNear(end.position, route.end, 1e-2f, "end");
        EXPECT_NEAR(HeadingGap(end.heading, route.endHeading), 0.0f, 1e-2f);

        const RailPose mid = track.PoseAt(route.midDistance);
        ExpectNear(mid.position, route.mid, 1e-2f, "middle");
        EXPECT_NEAR(HeadingGap(mid.heading, route.midHeading), 0.0f, 1e-2f);
        // The rotation faces the way the line runs.
        ExpectNear(mid.Forward(), EulerDegrees({0.0f, route.midHeading, 0.0f}) * glm::vec3(0, 0, 1),
                   1e-4f, "forward");
        runtime.Destroy(track.gameObject());
        Steps(1);
    }
}

TEST_F(TrainTest, TheRouteIsContinuousAndAsLongAsItsPieces) {
    for (const Route& route : kRoutes) {
        SCOPED_TRACE(route.name);
        RailTrack& track = Track(route.segments);
        // Half-metre chords of a line add up to its length and never jump.
        float walked = 0.0f;
        glm::vec3 last = track.PoseAt(0.0f).position;
        for (float s = 0.5f; s <= route.length + 1e-3f; s += 0.5f) {
            const glm::vec3 here = track.PoseAt(s).position;
            const float chord = glm::length(here - last);
            ASSERT_LE(chord, 0.5f + 1e-3f) << "at " << s;
            walked += chord;
            last = here;
        }
        EXPECT_NEAR(walked, route.length, 0.05f);
        runtime.Destroy(track.gameObject());
        Steps(1);
    }
}

TEST_F(TrainTest, DistancesOffTheRouteAreClamped) {
    RailTrack& track = Track({{100.0f, 90.0f}});
    const RailPose start = track.PoseAt(0.0f);
    const RailPose end = track.PoseAt(100.0f);
    ExpectNear(track.PoseAt(-25.0f).position, start.position, 1e-5f, "before the start");
    ExpectNear(track.PoseAt(1e6f).position, end.position, 1e-5f, "past the end");
    EXPECT_FLOAT_EQ(track.PoseAt(1e6f).heading, end.heading);
}

TEST_F(TrainTest, PointsBesideTheLineProjectOntoTheirDistance) {
    for (const Route& route : kRoutes) {
        SCOPED_TRACE(route.name);
        RailTrack& track = Track(route.segments);
        for (float s = 0.0f; s <= route.length; s += 12.5f) {
            const RailPose pose = track.PoseAt(s);
            const glm::vec3 right = pose.rotation * glm::vec3(1, 0, 0);
            // On the line, a few metres either side, and above it (height does not count).
            for (const glm::vec3 offset :
                 {glm::vec3(0.0f), right * 3.0f, right * -3.0f, glm::vec3(0, 4, 0)}) {
                EXPECT_NEAR(track.Project(pose.position + offset), s, 1e-2f)
                    << "at " << s << " offset (" << offset.x << ", " << offset.z << ")";
            }
        }
        runtime.Destroy(track.gameObject());
        Steps(1);
    }
}

TEST_F(TrainTest, PointsPastEitherEndProjectOntoThatEnd) {
    RailTrack& curve = Track({{100.0f, -90.0f}});
    EXPECT_FLOAT_EQ(curve.Project({0, 0, -30}), 0.0f);
    // Past the end of a right bend the line runs on towards +X.
    EXPECT_FLOAT_EQ(curve.Project({kR + 40.0f, 0, kR + 5.0f}), 100.0f);
    EXPECT_FLOAT_EQ(Track({{80.0f, 0.0f}}, {0, 0, 500}).Project({3, 0, 700}), 80.0f);
}

TEST_F(TrainTest, TheRouteStartsAtTheTrackObjectAndFollowsIt) {
    RailTrack& track = Track({{100.0f, 0.0f}}, {10.0f, 2.0f, -5.0f});
    // Turned to face +X, and tipped, which a flat route ignores.
    track.transform().localRotation = EulerDegrees({15.0f, 90.0f, 0.0f});
    ExpectNear(track.PoseAt(0.0f).position, {10, 2, -5}, 1e-4f, "start");
    ExpectNear(track.PoseAt(100.0f).position, {110, 2, -5}, 1e-3f, "end");
    EXPECT_NEAR(track.PoseAt(50.0f).heading, 90.0f, 1e-3f);

    // Moving the object, or changing its pieces, lays the route again.
    track.transform().localPosition = {0.0f, 0.0f, 0.0f};
    ExpectNear(track.PoseAt(100.0f).position, {100, 0, 0}, 1e-3f, "after the move");
    track.segments.push_back({20.0f, 0.0f});
    EXPECT_NEAR(track.Length(), 120.0f, 1e-4f);
}

TEST_F(TrainTest, ATrackWithoutSegmentsIsAPointAtItsObject) {
    RailTrack& track = Track({}, {4.0f, 1.0f, 2.0f});
    EXPECT_EQ(track.Length(), 0.0f);
    ExpectNear(track.PoseAt(30.0f).position, {4, 1, 2}, 1e-6f, "pose");
    EXPECT_EQ(track.Project({50, 0, 50}), 0.0f);
    EXPECT_EQ(track.Sample(5.0f).size(), 1u);
}

TEST_F(TrainTest, TheSampledPolylineRunsOnTheLineFromStartToEnd) {
    RailTrack& straight = Track({{100.0f, 0.0f}});
    const std::vector<glm::vec3> points = straight.Sample(30.0f);
    const std::vector<glm::vec3> expected = {
        {0, 0, 0}, {0, 0, 30}, {0, 0, 60}, {0, 0, 90}, {0, 0, 100}};
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        ExpectNear(points[i], expected[i], 1e-4f, "point");
    }

    RailTrack& bend = Track({{100.0f, 90.0f}, {100.0f, -90.0f}});
    const std::vector<glm::vec3> curve = bend.Sample(10.0f);
    ASSERT_EQ(curve.size(), 21u);  // a whole number of steps ends on the end, once
    ExpectNear(curve.back(), bend.PoseAt(200.0f).position, 1e-3f, "end");
    for (const glm::vec3& p : curve) {
        EXPECT_NEAR(glm::length(bend.PoseAt(bend.Project(p)).position - p), 0.0f, 1e-3f);
    }

    EXPECT_THROW(bend.Sample(0.0f), std::invalid_argument);
    EXPECT_THROW(bend.Sample(-1.0f), std::invalid_argument);
}

}  // namespace
}  // namespace trainsim::train_test
