// The runtime's cameras: which are on, the order the renderer draws them in, and the one
// follow camera the game points at its train.
#pragma once

#include <vector>

#include "platform/runtime/Object.h"
#include "platform/runtime/Service.h"

namespace trainsim {

class Camera;
class FollowCamera;
class Runtime;
class TypeRegistry;

class CameraSystem : public Service {
public:
    CameraSystem() = default;

    // The enabled cameras, lowest depth first; equal depths in the order they were enabled.
    std::vector<Ref<Camera>> CamerasInDrawOrder() const;
    // The first follow camera enabled (and still enabled), or null.
    Ref<FollowCamera> MainFollowCamera() const;

private:
    friend class Camera;
    friend class FollowCamera;
    friend CameraSystem& AddCameras(Runtime& runtime);

    void Add(Camera& camera);
    void Remove(Camera& camera);
    void Add(FollowCamera& follow);
    void Remove(FollowCamera& follow);

    std::vector<Ref<Camera>> cameras_;        ///< enabling order
    std::vector<Ref<FollowCamera>> follows_;  ///< enabling order
};

// Adds the camera system (or finds the one there) and takes in the cameras already enabled.
CameraSystem& AddCameras(Runtime& runtime);

// "Camera" and "FollowCamera" with their fields.
void RegisterCameraTypes(TypeRegistry& types);

}  // namespace trainsim
