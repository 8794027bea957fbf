// Collider bookkeeping and the trigger pass of the fixed step.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

namespace {

// An object that Destroy has been called on (itself or an ancestor) is as good as gone: a
// station that destroys itself while serving a stop must not serve it again on the frame's
// remaining steps.
bool Doomed(const GameObject& object) {
    for (const GameObject* o = &object; o != nullptr; o = o->Parent()) {
        if (o->markedForDestroy() || o->destroyed()) {
            return true;
        }
    }
    return false;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Runtime& runtime) : runtime_(&runtime) {}

bool PhysicsWorld::Overlaps(const Collider& a, const Collider& b) {
    return BoxesOverlap(a.WorldBox(), b.WorldBox());
}

OrientedBox PhysicsWorld::WorldBoxAt(std::size_t index) const {
    return colliders_.at(index).collider->WorldBox();
}

void PhysicsWorld::Register(Collider& collider) {
    if (collider.serial_ != 0) {
        return;
    }
    collider.serial_ = nextSerial_++;
    collider.inside_.clear();
    colliders_.push_back(Entry{Ref<Collider>(collider), collider.serial_});
}

void PhysicsWorld::Unregister(Collider& collider) {
    const std::uint64_t serial = std::exchange(collider.serial_, 0);
    if (serial == 0) {
        return;
    }
    collider.inside_.clear();
    std::erase_if(colliders_, [serial](const Entry& e) { return e.serial == serial; });
    // Whoever had it inside forgets it without an Exit.
    for (const Entry& e : colliders_) {
        if (Collider* c = e.collider.Get()) {
            std::erase(c->inside_, serial);
        }
    }
}

// A collider freed without OnDisable (its runtime tearing down) leaves a null entry behind.
void PhysicsWorld::DropFreed() {
    const auto freed = [](const Entry& e) { return e.collider.IsNull(); };
    if (std::none_of(colliders_.begin(), colliders_.end(), freed)) {
        return;
    }
    std::vector<std::uint64_t> gone;
    for (const Entry& e : colliders_) {
        if (e.collider.IsNull()) {
            gone.push_back(e.serial);
        }
    }
    std::erase_if(colliders_, freed);
    for (const Entry& e : colliders_) {
        std::erase_if(e.collider->inside_, [&gone](std::uint64_t s) {
            return std::find(gone.begin(), gone.end(), s) != gone.end();
        });
    }
}

bool PhysicsWorld::Live(const Entry& entry) {
    const Collider* c = entry.collider.Get();
    return c != nullptr && c->serial_ == entry.serial && c->isActiveAndEnabled() &&
           !Doomed(c->gameObject());
}

void PhysicsWorld::SortForSweep() {
    sweep_.clear();
    unsorted_.clear();
    widest_ = 0.0f;
    for (std::size_t i = 0; i < snapshot_.size(); ++i) {
        const Posed& p = snapshot_[i];
        if (!p.live) {
            continue;
        }
        const float low = p.box.center.x - p.bounds.x;
        const float width = 2.0f * p.bounds.x;
        if (std::isfinite(low) && std::isfinite(width)) {
            sweep_.push_back({low, i});
            widest_ = std::max(widest_, width);
        } else {
            unsorted_.push_back(i);  // no place on the line: always looked at
        }
    }
    std::sort(sweep_.begin(), sweep_.end());
}

void PhysicsWorld::Candidates(const Posed& trigger, const std::vector<std::uint64_t>& inside) {
    candidates_.clear();
    const float center = trigger.box.center.x;
    const float reach = trigger.bounds.x;
    if (!std::isfinite(center) || !std::isfinite(reach)) {
        for (std::size_t i = 0; i < snapshot_.size(); ++i) {
            candidates_.push_back(i);
        }
        return;
    }
    // Wide enough never to lose a pair the exact test would find, rounding included.
    const float slack = 1e-4f * (1.0f + std::abs(center) + reach + widest_);
    const float from = center - reach - widest_ - slack;
    const float to = center + reach + slack;
    auto it = std::lower_bound(sweep_.begin(), sweep_.end(), from,
                               [](const auto& entry, float x) { return entry.first < x; });
    for (; it != sweep_.end() && it->first <= to; ++it) {
        candidates_.push_back(it->second);
    }
    candidates_.insert(candidates_.end(), unsorted_.begin(), unsorted_.end());
    // What the trigger holds is looked at too, for its Exit.
    for (const std::uint64_t serial : inside) {
        const auto at =
            std::lower_bound(snapshot_.begin(), snapshot_.end(), serial,
                             [](const Posed& p, std::uint64_t s) { return p.entry.serial < s; });
        if (at != snapshot_.end() && at->entry.serial == serial) {
            candidates_.push_back(static_cast<std::size_t>(at - snapshot_.begin()));
        }
    }
    // In registration order, as the reports go.
    std::sort(candidates_.begin(), candidates_.end());
    candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
}

void PhysicsWorld::OnFixedStep() {
    DropFreed();

    // Callbacks may register, unregister or move colliders; the pass walks this copy.
    const std::size_t count = colliders_.size();
    snapshot_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        Posed& p = snapshot_[i];
        p.entry = colliders_[i];
        p.live = Live(p.entry);
        if (p.live) {
            p.box = p.entry.collider->WorldBox();
            p.bounds = p.box.BoundsHalfExtents();
            p.object = &p.entry.collider->gameObject();
        }
    }

    SortForSweep();
    for (std::size_t ti = 0; ti < count; ++ti) {
        const Posed& trigger = snapshot_[ti];
        if (!trigger.live || !Live(trigger.entry)) {
            continue;
        }
        if (!trigger.entry.collider->isTrigger) {
            // A trigger switched to solid forgets what it held, without Exits.
            trigger.entry.collider->inside_.clear();
            continue;
        }
        std::vector<std::uint64_t>& inside = trigger.entry.collider->inside_;
        Candidates(trigger, inside);
        for (const std::size_t oi : candidates_) {
            const Posed& other = snapshot_[oi];
            if (!other.live || other.object == trigger.object) {
                continue;
            }
            const bool overlapping =
                BoundsMeet(trigger.box.center, trigger.bounds, other.box.center, other.bounds) &&
                SeparatingAxisOverlap(trigger.box, other.box);
            const auto found = std::find(inside.begin(), inside.end(), other.entry.serial);
            const bool wasInside = found != inside.end();
            if (!overlapping && !wasInside) {
                continue;
            }
            // A callback earlier in the pass may have switched either side off.
            if (!Live(other.entry)) {
                continue;
            }
            if (overlapping) {
                if (!wasInside) {
                    inside.push_back(other.entry.serial);
                    Send(Report::Enter, trigger.entry, other.entry);
                }
                Send(Report::Stay, trigger.entry, other.entry);
            } else {
                inside.erase(found);
                Send(Report::Exit, trigger.entry, other.entry);
            }
            if (!Live(trigger.entry)) {
                break;
            }
        }
    }
}

void PhysicsWorld::Send(Report kind, const Entry& trigger, const Entry& other) {
    const char* what = kind == Report::Enter  ? "OnTriggerEnter"
                       : kind == Report::Exit ? "OnTriggerExit"
                                              : "OnTriggerStay";
    GameObject& object = trigger.collider->gameObject();
    // By index: a callback may add components, and they take part at once.
    for (std::size_t i = 0; i < object.Components().size(); ++i) {
        if (!Live(trigger) || !Live(other)) {
            return;
        }
        Behaviour& component = *object.Components()[i];
        if (!component.isActiveAndEnabled()) {
            continue;
        }
        Collider& otherCollider = *other.collider;
        runtime_->Guard(component, what, [&] {
            switch (kind) {
                case Report::Enter:
                    component.OnTriggerEnter(otherCollider);
                    break;
                case Report::Stay:
                    component.OnTriggerStay(otherCollider);
                    break;
                case Report::Exit:
                    component.OnTriggerExit(otherCollider);
                    break;
            }
        });
    }
}

PhysicsWorld& RegisterPhysics(Runtime& runtime) {
    if (PhysicsWorld* existing = runtime.FindService<PhysicsWorld>()) {
        return *existing;
    }
    PhysicsWorld& world = runtime.AddService(std::make_unique<PhysicsWorld>(runtime));
    runtime.ForEachObject([&world](GameObject& object) {
        for (const auto& component : object.Components()) {
            if (auto* collider = dynamic_cast<Collider*>(component.get());
                collider != nullptr && collider->isActiveAndEnabled()) {
                world.Register(*collider);
            }
        }
    });
    return world;
}

}  // namespace trainsim
