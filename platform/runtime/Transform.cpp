#include "platform/runtime/Transform.h"

#include <atomic>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/runtime/GameObject.h"

namespace trainsim {

const Transform* Transform::ParentTransform() const {
    const GameObject* parent = owner_->Parent();
    return parent ? &parent->transform() : nullptr;
}

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

const Transform::World& Transform::Composed() const {
    // Stamps come from one counter for every transform, so a new parent never repeats one.
    static std::atomic<std::uint64_t> lastStamp{0};
    const Transform* parent = ParentTransform();
    const World* above = parent ? &parent->Composed() : nullptr;
    const std::uint64_t aboveStamp = above ? above->stamp : 0;
    World& w = world_;
    if (w.stamp != 0 && w.fromParent == parent && w.fromParentStamp == aboveStamp &&
        w.fromPosition == localPosition && w.fromRotation == localRotation &&
        w.fromScale == localScale) {
        return w;
    }
    // The same products, in the same order, as composing through the chain each time.
    if (above) {
        w.matrix = above->matrix * LocalMatrix();
        w.position = glm::vec3(above->matrix * glm::vec4(localPosition, 1.0f));
        w.rotation = above->rotation * localRotation;
        w.scale = above->scale * localScale;
    } else {
        w.matrix = LocalMatrix();
        w.position = localPosition;
        w.rotation = localRotation;
        w.scale = localScale;
    }
    w.fromPosition = localPosition;
    w.fromRotation = localRotation;
    w.fromScale = localScale;
    w.fromParent = parent;
    w.fromParentStamp = aboveStamp;
    w.stamp = lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
    return w;
}

glm::mat4 Transform::LocalToWorld() const {
    return Composed().matrix;
}

glm::vec3 Transform::Position() const {
    return Composed().position;
}

glm::quat Transform::Rotation() const {
    return Composed().rotation;
}

glm::vec3 Transform::LossyScale() const {
    return Composed().scale;
}

void Transform::SetPosition(const glm::vec3& world) {
    const Transform* parent = ParentTransform();
    if (parent == nullptr) {
        localPosition = world;
        return;
    }
    localPosition = glm::vec3(glm::inverse(parent->LocalToWorld()) * glm::vec4(world, 1.0f));
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* parent = ParentTransform();
    localRotation = parent ? glm::inverse(parent->Rotation()) * world : world;
}

glm::quat EulerDegrees(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0.0f, 0.0f, 1.0f));
    return qy * qx * qz;
}

glm::vec3 ToEulerDegrees(const glm::quat& rotation) {
    // Inverse of EulerDegrees (Y * X * Z order).
    const glm::mat3 m = glm::mat3_cast(rotation);
    const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
    const float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return glm::degrees(glm::vec3(x, y, z));
}

}  // namespace trainsim
