// Markers put their objects on the line: at a distance along the route, turned with it, offset
// beside and above it; one of a part of the route that appears later is placed when it does.
#include "platform/train/RailMarker.h"
#include "tests/platform/train/TrainTestKit.h"

namespace trainsim::train_test {
namespace {

class RailMarkerTest : public TrainTest {};

TEST_F(RailMarkerTest, PlacesItsObjectOnTheRouteWithItsOffset) {
    RailTrack& track = Track({{100.0f, 0.0f}, {200.0f, 90.0f}, {100.0f, 0.0f}}, {5.0f, 1.0f, 0.0f});
    struct Case {
        float distance;
        glm::vec3 offset;
    };
    for (const Case c : {Case{0.0f, glm::vec3(0.0f)}, Case{50.0f, {3.0f, 0.0f, 0.0f}},
                         Case{200.0f, {-6.5f, 2.0f, 0.0f}}, Case{390.0f, {0.0f, 0.0f, 4.0f}},
                         Case{1000.0f, glm::vec3(0.0f)}}) {
        GameObject& object = runtime.CreateObject("Signal");
        RailMarker& marker = object.AddComponent<RailMarker>();
        marker.track = track;
        marker.distance = c.distance;
        marker.offset = c.offset;
        marker.Place();
        const RailPose pose = track.PoseAt(c.distance);
        ExpectNear(object.transform().Position(), pose.position + pose.rotation * c.offset, 1e-3f,
                   "position");
        EXPECT_LT(HeadingGap(ToEulerDegrees(object.transform().Rotation()).y, pose.heading), 0.01f);
    }
}

TEST_F(RailMarkerTest, AMarkerOfAHiddenPartIsPlacedWhenItAppears) {
    RailTrack& track = Track({{300.0f, 0.0f}});
    GameObject& part = runtime.CreateObject("Next");
    part.SetActive(false);
    GameObject& station = runtime.CreateObject("Station", &part);
    RailMarker& marker = station.AddComponent<RailMarker>();
    marker.track = track;
    marker.distance = 250.0f;
    EXPECT_EQ(station.transform().Position(), glm::vec3(0.0f));
    part.SetActive(true);
    ExpectNear(station.transform().Position(), track.PoseAt(250.0f).position, 1e-3f, "placed");
}

}  // namespace
}  // namespace trainsim::train_test
