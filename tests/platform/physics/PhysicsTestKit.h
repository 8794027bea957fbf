// Shared pieces of the physics tests: a runtime with the physics world, bodies and volumes,
// a component that moves a body each fixed step, and one that writes down trigger reports.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Runtime.h"

namespace trainsim::physics_test {

enum class Kind { Enter, Stay, Exit };

struct TriggerEvent {
    std::string trigger;  ///< path of the object that was told
    Kind kind;
    Ref<Collider> other;
    std::string otherName;
    int step;  ///< fixed steps so far, counted by the scene's StepClock
};

// Counts fixed steps; created before everything else, so its count is the current step during
// the trigger pass.
class StepClock : public Behaviour {
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

using Journal = std::vector<TriggerEvent>;

// Writes every report its object receives to a journal that outlives the object.
class TriggerRecorder : public Behaviour {
public:
    TriggerRecorder(std::shared_ptr<Journal> journal, Ref<StepClock> clock)
        : journal_(std::move(journal)), clock_(clock) {}

    void OnTriggerEnter(Collider& other) override { Note(Kind::Enter, other); }
    void OnTriggerStay(Collider& other) override { Note(Kind::Stay, other); }
    void OnTriggerExit(Collider& other) override { Note(Kind::Exit, other); }

private:
    void Note(Kind kind, Collider& other) {
        journal_->push_back(TriggerEvent{gameObject().Path(), kind, Ref<Collider>(other),
                                         other.gameObject().name(), clock_->steps});
    }

    std::shared_ptr<Journal> journal_;
    Ref<StepClock> clock_;
};

// Moves its object by `velocity` each fixed step, for `steps` steps.
class Mover : public Behaviour {
public:
    glm::vec3 velocity{0.0f};
    int steps = 1 << 30;
    void FixedUpdate() override {
        if (steps > 0) {
            --steps;
            transform().localPosition += velocity;
        }
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    // A collider on a new object; `parent` makes it a child.
    BoxCollider& Body(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(0.5f),
                      GameObject* parent = nullptr) {
        GameObject& object = runtime.CreateObject(name, parent);
        object.transform().localPosition = position;
        BoxCollider& box = object.AddComponent<BoxCollider>();
        box.size = size;
        return box;
    }
    // A trigger volume with a recorder after its collider.
    BoxCollider& Volume(const std::string& name, glm::vec3 position,
                        glm::vec3 size = glm::vec3(1.0f), GameObject* parent = nullptr) {
        GameObject& object = runtime.CreateObject(name, parent);
        object.transform().localPosition = position;
        BoxCollider& box = object.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = size;
        Record(object);
        return box;
    }
    TriggerRecorder& Record(GameObject& object) {
        return object.AddComponent<TriggerRecorder>(journal, Ref<StepClock>(clock));
    }

    // Reports of one kind, optionally only those told to `trigger` (an object path) about
    // `other` (an object name).
    std::size_t Count(Kind kind, const std::string& trigger = "",
                      const std::string& other = "") const {
        return static_cast<std::size_t>(
            std::count_if(journal->begin(), journal->end(), [&](const TriggerEvent& e) {
                return e.kind == kind && (trigger.empty() || e.trigger == trigger) &&
                       (other.empty() || e.otherName == other);
            }));
    }
    void Steps(int count, double seconds = Time::kFixedDeltaTime) {
        for (int i = 0; i < count; ++i) {
            runtime.Step(seconds);
        }
    }

    Runtime runtime;
    PhysicsWorld& world = RegisterPhysics(runtime);
    StepClock& clock = runtime.CreateObject("Clock").AddComponent<StepClock>();
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

}  // namespace trainsim::physics_test
