// What a camera shows: where world points land in its view and on screen, and the order the
// renderer draws the enabled cameras in.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraSystem.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {
namespace {

class CameraTest : public ::testing::Test {
protected:
    Camera& Make(const std::string& name, glm::vec3 position = glm::vec3(0.0f),
                 glm::vec3 euler = glm::vec3(0.0f)) {
        GameObject& object = runtime.CreateObject(name);
        object.transform().localPosition = position;
        object.transform().localRotation = EulerDegrees(euler);
        return object.AddComponent<Camera>();
    }
    std::vector<std::string> DrawOrder() const {
        std::vector<std::string> names;
        for (const Ref<Camera>& camera : cameras.CamerasInDrawOrder()) {
            names.push_back(camera->gameObject().name());
        }
        return names;
    }

    Runtime runtime;
    CameraSystem& cameras = AddCameras(runtime);
};

// A world point seen by `camera` on a screen of `aspect`, in normalised device coordinates.
glm::vec3 OnScreen(const Camera& camera, glm::vec3 world, float aspect) {
    const glm::vec4 clip =
        camera.ProjectionMatrix(aspect) * camera.ViewMatrix() * glm::vec4(world, 1);
    return glm::vec3(clip) / clip.w;
}

struct Sight {
    const char* what;
    glm::vec3 world;
    glm::vec3 screen;  ///< expected x, y and depth in -1..1
};

TEST_F(CameraTest, WorldPointsLandWhereTheLensPutsThem) {
    // Turned to look along +X from 5 m up; 60 degrees tall on a 2:1 screen.
    Camera& camera = Make("Main", {0.0f, 5.0f, 0.0f}, {0.0f, 90.0f, 0.0f});
    camera.nearClip = 1.0f;
    camera.farClip = 101.0f;
    const float halfHeight = 10.0f * std::tan(glm::radians(30.0f));  // at 10 m ahead
    // Depth grows as 1/distance between the planes: (f + n) / (f - n) - 2 f n / ((f - n) d).
    const float kDepthAt10 = 102.0f / 100.0f - 202.0f / (100.0f * 10.0f);
    const Sight sights[] = {
        {"straight ahead", {10, 5, 0}, {0, 0, kDepthAt10}},
        {"on the near plane", {1, 5, 0}, {0, 0, -1}},
        {"on the far plane", {101, 5, 0}, {0, 0, 1}},
        {"top edge", {10, 5 + halfHeight, 0}, {0, 1, kDepthAt10}},
        // Facing +X, the camera's right is -Z.
        {"right edge", {10, 5, -2 * halfHeight}, {1, 0, kDepthAt10}},
        {"lower left", {10, 5 - halfHeight / 2, halfHeight}, {-0.5f, -0.5f, kDepthAt10}},
    };
    for (const Sight& s : sights) {
        SCOPED_TRACE(s.what);
        const glm::vec3 seen = OnScreen(camera, s.world, 2.0f);
        EXPECT_NEAR(seen.x, s.screen.x, 1e-4f);
        EXPECT_NEAR(seen.y, s.screen.y, 1e-4f);
        EXPECT_NEAR(seen.z, s.screen.z, 1e-4f);
    }
    // In view space the depth runs along the camera's forward.
    const glm::vec4 ahead = camera.ViewMatrix() * glm::vec4(10, 5, 0, 1);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
}

TEST_F(CameraTest, AnUnusableLensStillGivesAFiniteProjection) {
    Camera& camera = Make("Broken");
    camera.fieldOfView = 0.0f;
    camera.nearClip = 0.0f;
    camera.farClip = -5.0f;
    const glm::mat4 m = camera.ProjectionMatrix(0.0f);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_TRUE(std::isfinite(m[c][r])) << c << "," << r;
        }
    }
}

TEST_F(CameraTest, CamerasDrawLowestDepthFirstAndOnlyWhileOn) {
    Make("Overlay").depth = 2;
    Make("Sky").depth = -1;
    Make("World").depth = 0;
    Camera& minimap = Make("Minimap");
    minimap.depth = 2;
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"Sky", "World", "Overlay", "Minimap"}));

    minimap.SetEnabled(false);
    runtime.Find("Sky")->SetActive(false);
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"World", "Overlay"}));

    // Back on, a camera joins behind those of its depth already on.
    runtime.Find("Sky")->SetActive(true);
    minimap.SetEnabled(true);
    runtime.Find("Overlay")->GetComponent<Camera>()->SetEnabled(false);
    runtime.Find("Overlay")->GetComponent<Camera>()->SetEnabled(true);
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"Sky", "World", "Minimap", "Overlay"}));

    runtime.Destroy(*runtime.Find("World"));
    runtime.Step(0.02);
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"Sky", "Minimap", "Overlay"}));
}

TEST(CameraSystemTest, CamerasOnBeforeTheServiceJoinIt) {
    Runtime runtime;
    runtime.CreateObject("Early").AddComponent<Camera>();
    runtime.CreateObject("Off").AddComponent<Camera>().SetEnabled(false);
    CameraSystem& cameras = AddCameras(runtime);
    ASSERT_EQ(cameras.CamerasInDrawOrder().size(), 1u);
    EXPECT_EQ(cameras.CamerasInDrawOrder()[0]->gameObject().name(), "Early");
    EXPECT_EQ(&AddCameras(runtime), &cameras);
}

}  // namespace
}  // namespace trainsim
