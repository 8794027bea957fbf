// The physics service: knows the enabled colliders and sends the trigger reports each fixed step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/Collider.h"
#include "platform/physics/OrientedBox.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Service.h"

namespace trainsim {

class GameObject;
class Runtime;

// Each fixed step, for every trigger and every other collider (in registration order, both):
//   OnTriggerEnter(other) on the first step they overlap,
//   OnTriggerStay(other) on every step they overlap, the first included, after Enter,
//   OnTriggerExit(other) on the first step they no longer overlap,
// sent to each enabled component of the trigger's object, in component order.
// - Colliders on the trigger's own object are never reported to it (a station's platform box
//   and its stop volume sit on one object); colliders on child objects are.
// - Pairs are per collider: a car with two boxes inside a volume is reported twice a step.
// - A collider that is disabled, whose object goes inactive, or whose object (or an ancestor)
//   has been handed to Destroy takes no further part: no Exit, its pairs are dropped. A
//   re-enabled collider starts afresh with an Enter.
// - Overlaps are judged from where the colliders stood when the step's trigger pass began;
//   what the callbacks move counts from the next step.
class PhysicsWorld : public Service {
public:
    explicit PhysicsWorld(Runtime& runtime);

    void OnFixedStep() override;

    // Whether the two colliders' world boxes overlap now (touching counts).
    static bool Overlaps(const Collider& a, const Collider& b);

    // The registered colliders, in registration order, for the debug renderer and tests.
    std::size_t ColliderCount() const { return colliders_.size(); }
    Ref<Collider> ColliderAt(std::size_t index) const { return colliders_.at(index).collider; }
    OrientedBox WorldBoxAt(std::size_t index) const;

private:
    friend class Collider;
    friend PhysicsWorld& RegisterPhysics(Runtime& runtime);

    struct Entry {
        Ref<Collider> collider;
        std::uint64_t serial = 0;
    };
    // One entry of the step's snapshot, with its box as of the start of the pass.
    struct Posed {
        Entry entry;
        OrientedBox box;
        glm::vec3 bounds{0.0f};  ///< BoundsHalfExtents of the box
        bool live = false;
        const GameObject* object = nullptr;  ///< identity only, for the same-object skip
    };
    enum class Report { Enter, Stay, Exit };

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void DropFreed();
    void Send(Report kind, const Entry& trigger, const Entry& other);

    static bool Live(const Entry& entry);
    // The broad phase: a sweep along x. Sorts the live entries by the low end of their bounds.
    void SortForSweep();
    // Into candidates_, in registration order: the entries whose bounds may meet the trigger's
    // along x, and those it holds.
    void Candidates(const Posed& trigger, const std::vector<std::uint64_t>& inside);

    Runtime* runtime_;              ///< owns this service and outlives it
    std::vector<Entry> colliders_;  ///< registration order
    std::vector<Posed> snapshot_;   ///< kept between steps so that a step does not allocate
    std::uint64_t nextSerial_ = 1;
    // The sweep's lists, kept between steps like the snapshot.
    std::vector<std::pair<float, std::size_t>> sweep_;  ///< low x of the bounds, snapshot index
    std::vector<std::size_t> unsorted_;                 ///< live entries off the line (not finite)
    std::vector<std::size_t> candidates_;
    float widest_ = 0.0f;  ///< the widest bounds along x on the line
};

// Adds the physics world to `runtime` (once; later calls return the same world) and takes in
// the colliders that were enabled before it existed, in scene order.
PhysicsWorld& RegisterPhysics(Runtime& runtime);

}  // namespace trainsim
