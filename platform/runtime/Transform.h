// Position, rotation and scale of a GameObject, local to its parent.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace trainsim {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    // World-space values, composed through the parents.
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorld() const;

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1.0f, 0.0f, 0.0f); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0.0f, 1.0f, 0.0f); }

    GameObject& gameObject() const { return *owner_; }

private:
    // The world values as last composed, and what they were composed from. The local values are
    // plain fields anyone may write, so a read compares them (and the parent's stamp) instead of
    // trusting a flag: an unchanged chain costs a few comparisons a level, never a matrix.
    struct World {
        glm::mat4 matrix{1.0f};
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        glm::vec3 fromPosition{0.0f};
        glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 fromScale{1.0f};
        const Transform* fromParent = nullptr;
        std::uint64_t fromParentStamp = 0;
        std::uint64_t stamp = 0;  ///< new each time the world values change; 0: never composed
    };
    const World& Composed() const;

    const Transform* ParentTransform() const;

    GameObject* owner_;  ///< the object this transform belongs to; it owns the transform
    mutable World world_;
};

// Rotation from Euler angles in degrees (applied Z, then X, then Y, as scene files give them).
glm::quat EulerDegrees(const glm::vec3& degrees);
glm::vec3 ToEulerDegrees(const glm::quat& rotation);

}  // namespace trainsim
