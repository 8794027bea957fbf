// Keeping the list of enabled cameras, and registering the camera types with the loader.
#include "platform/camera/CameraSystem.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/camera/FollowCamera.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/TypeRegistry.h"

namespace trainsim {

namespace {

// Enabling order is kept by appending. A component already in the list stays where it is, so
// adding it twice leaves one entry; one that was removed and comes back goes to the end.
template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
    const Ref<T> ref(item);
    if (std::find(list.begin(), list.end(), ref) == list.end()) {
        list.push_back(ref);
    }
}

// A component freed without OnDisable (its runtime tearing down) reads null; it is no camera.
template <class T>
bool Live(const Ref<T>& ref) {
    // The lists may still hold such entries, so both queries below pass each entry through here
    // before they use it.
    const T* item = ref.Get();
    return item != nullptr && !item->destroyed() && item->isActiveAndEnabled();
}

}  // namespace

void CameraSystem::Add(Camera& camera) {
    AddOnce(cameras_, camera);
}

void CameraSystem::Remove(Camera& camera) {
    std::erase(cameras_, Ref<Camera>(camera));
}

void CameraSystem::Add(FollowCamera& follow) {
    AddOnce(follows_, follow);
}

void CameraSystem::Remove(FollowCamera& follow) {
    std::erase(follows_, Ref<FollowCamera>(follow));
}

// Only live references are copied, which is why the sort can read depth through them without a
// null test. The stable sort keeps enabling order among equals: A at depth 1, B at 0 and C at 1
// come out as B, A, C.
std::vector<Ref<Camera>> CameraSystem::CamerasInDrawOrder() const {
    std::vector<Ref<Camera>> order;
    for (const Ref<Camera>& camera : cameras_) {
        if (Live(camera)) {
            order.push_back(camera);
        }
    }
    std::stable_sort(order.begin(), order.end(), [](const Ref<Camera>& a, const Ref<Camera>& b) {
        return a->depth < b->depth;
    });
    return order;
}

Ref<FollowCamera> CameraSystem::MainFollowCamera() const {
    for (const Ref<FollowCamera>& follow : follows_) {
        if (Live(follow)) {
            return follow;
        }
    }
    return {};
}

// A component enabled before the service existed found none in its OnEnable and joined nothing, so
// the scan takes it in now. These enter in the order the scan meets them, not the order they were
// enabled.
CameraSystem& AddCameras(Runtime& runtime) {
    if (CameraSystem* existing = runtime.FindService<CameraSystem>()) {
        return *existing;
    }
    CameraSystem& cameras = runtime.AddService(std::make_unique<CameraSystem>());
    runtime.ForEachObject([&cameras](GameObject& object) {
        for (const auto& component : object.Components()) {
            if (component->destroyed() || !component->isActiveAndEnabled()) {
                continue;
            }
            if (auto* camera = dynamic_cast<Camera*>(component.get())) {
                cameras.Add(*camera);
            } else if (auto* follow = dynamic_cast<FollowCamera*>(component.get())) {
                cameras.Add(*follow);
            }
        }
    });
    return cameras;
}

void RegisterCameraTypes(TypeRegistry& types) {
    types.Component<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("depth", &Camera::depth)
        .Field("clearColor", &Camera::clearColor)
        .Field("viewportRect", &Camera::viewportRect);
    // The chase's own state, lastGoal_ and snapped_, is no field here: Snap and LateUpdate fill it
    // while the game runs.
    types.Component<FollowCamera>("FollowCamera")
        .Field("target", &FollowCamera::target)
        .Field("distance", &FollowCamera::distance)
        .Field("height", &FollowCamera::height)
        .Field("damping", &FollowCamera::damping)
        .Field("lookAhead", &FollowCamera::lookAhead)
        .Field("side", &FollowCamera::side)
        .Field("lookHeight", &FollowCamera::lookHeight);
}

}  // namespace trainsim
