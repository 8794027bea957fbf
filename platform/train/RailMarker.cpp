#include "platform/train/RailMarker.h"

#include "platform/runtime/GameObject.h"

namespace trainsim {

void RailMarker::Place() {
    const RailPose pose = track->PoseAt(distance);
    transform().SetPosition(pose.position + pose.rotation * offset);
    transform().SetRotation(pose.rotation);
}

}  // namespace trainsim
