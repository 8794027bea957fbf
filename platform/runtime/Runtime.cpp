/*
 * Drives the game frame by frame and carries objects from detached creation through activation to
 * destruction. Step advances time, then walks raw-pointer callback lists, the service list, the
 * routines and the destroy queue in a fixed order. Objects are owned through unique_ptr from
 * roots_ downwards, while the callback lists only point at their components, so DestroyNow must
 * clean those lists before it frees a subtree. Adopt is where a detached tree enters the scene,
 * and its activation queues components for the start phase of a later step. Callbacks run through
 * Guard or a try block, so one that throws is logged and the walk continues.
 */
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <unordered_set>

namespace trainsim {

// log_ and trace_ are declared before application_ and analytics_ in the class, so they are
// already constructed when references to them are passed on here. Moving those members would break
// that.
Runtime::Runtime() : application_(log_, trace_), analytics_(log_, trace_), routines_(*this) {
    trace_.SetClock([this] { return std::pair{time_.frameCount(), time_.time()}; });
    log_.AddSink([this](LogLevel level, const std::string& text) {
        trace_.Emit("log", {{"level", LogLevelName(level)}, {"text", text}});
    });
}

Runtime::~Runtime() {
    // Routines first: their frames may hold refs into the objects.
    routines_.Clear();
    for (auto& root : roots_) {
        root->Invalidate();
    }
    roots_.clear();
    // Services go after the objects, so whatever runs while the object tree is being freed still
    // finds them in place.
    services_.clear();
}

// ----- frame

void Runtime::Step(double realSeconds) {
    const std::int64_t dt = time_.Advance(realSeconds, Held());
    // Start comes ahead of physics and Update because ForEachCallback skips components that have
    // not started. One enabled during this frame's Update therefore gets its Start, and its first
    // Update, in the next frame.
    RunStartPhase();
    RunPhysics(dt);

    DrainPosted();
    input_.Latch();
    ForEachService("OnInput", [&](Service& service) { service.OnInput(); });

    ForEachCallback(updates_, "Update", [](Behaviour& b) { b.Update(); });
    ForEachService("OnTweens", [&](Service& service) { service.OnTweens(); });
    routines_.ResumeDue();
    ForEachCallback(lateUpdates_, "LateUpdate", [](Behaviour& b) { b.LateUpdate(); });

    RunDestroyPhase();
    ForEachService("OnEndFrame", [&](Service& service) { service.OnEndFrame(); });
}

namespace {
// How many components ahead a walk asks for memory: a callback is short, so enough of them to
// cover a trip to main memory.
constexpr std::size_t kCallbackAhead = 32;
}  // namespace

template <class F>
void Runtime::ForEachCallback(std::vector<Behaviour*>& list, const char* what, F&& call) {
    // By index: components added during the walk are appended, and have not started yet.
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Ask for the next components' memory while this one runs: a component's own fields
        // follow the base's, on its second line.
        if (i + kCallbackAhead < list.size() && list[i + kCallbackAhead] != nullptr) {
            // Only the address is used, to touch two 64-byte lines; the object is not read here.
            // The null test above matters because ForgetComponents leaves null entries in these
            // lists.
            const auto* ahead = reinterpret_cast<const char*>(list[i + kCallbackAhead]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        Behaviour* b = list[i];
        // Flags are tested at the moment of the call, not when the walk begins, so a component
        // switched off or destroyed by an earlier callback in the same walk is already skipped.
        if (b == nullptr || b->destroyed_ || !b->started_ || !b->enabled_ || !b->objectActive_) {
            continue;
        }
        Guard(*b, what, [&] { call(*b); });
    }
}

void Runtime::RunStartPhase() {
    if (startQueue_.empty()) {
        return;
    }
    // The queue is moved out because Start may enable other components, and QueueStart then
    // appends to startQueue_. Those newcomers wait for the next start phase instead of disturbing
    // this walk.
    std::vector<Behaviour*> due = std::move(startQueue_);
    startQueue_.clear();
    // The queue is in the order of enabling, which can differ from creation: a component with
    // index 3 enabled before one with index 2 still starts after it.
    std::sort(due.begin(), due.end(), [](const Behaviour* a, const Behaviour* b) {
        return a->creationIndex_ < b->creationIndex_;
    });
    for (Behaviour* b : due) {
        // Cleared even when the component is skipped below. One that is inactive now leaves the
        // queue unstarted, and the next EnableComponent can queue it again.
        b->startQueued_ = false;
        if (b->destroyed_ || b->started_ || !b->isActiveAndEnabled()) {
            continue;
        }
        b->started_ = true;
        Guard(*b, "Start", [b] { b->Start(); });
    }
}

void Runtime::RunPhysics(std::int64_t dtTicks) {
    physicsAccumulator_ += dtTicks;
    int steps = 0;
    // Time left over from earlier frames counts too: with 0.6 of a step stored, a frame worth 0.5
    // of a step runs one step and keeps 0.1.
    while (physicsAccumulator_ >= Time::kFixedStepTicks && steps < Time::kMaxFixedStepsPerFrame) {
        physicsAccumulator_ -= Time::kFixedStepTicks;
        ++steps;
        ForEachCallback(fixedUpdates_, "FixedUpdate", [](Behaviour& b) { b.FixedUpdate(); });
        ForEachService("OnFixedStep", [&](Service& service) { service.OnFixedStep(); });
    }
    // A frame that needed more steps than allowed drops the rest instead of spiralling.
    if (physicsAccumulator_ >= Time::kFixedStepTicks) {
        // Whole steps are dropped but the fraction is kept, so the step phase stays even. With
        // 10.5 steps stored and a limit of 8, 2.5 remain after the loop and 0.5 is carried over.
        physicsAccumulator_ %= Time::kFixedStepTicks;
    }
}

template <class F>
void Runtime::ForEachService(const char* what, F&& call) {
    // By index: a service may add another; an exception is logged and the frame goes on.
    for (std::size_t i = 0; i < services_.size(); ++i) {
        // The reference is to the service itself, not to its slot in the vector, so it stays valid
        // if the call adds a service and services_ reallocates.
        Service& service = *services_[i];
        try {
            call(service);
        } catch (const std::exception& e) {
            log_.Error(std::string(what) + " failed in service " + NameOfType(typeid(service)) +
                       ": " + e.what());
        } catch (...) {
            log_.Error(std::string(what) + " failed in service " + NameOfType(typeid(service)) +
                       ": unknown exception");
        }
    }
}

void Runtime::Post(std::function<void()> work) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(work));
}

void Runtime::DrainPosted() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(postedMutex_);
        // The swap keeps the lock short and lets jobs run without it. A job may therefore call
        // Post without deadlocking on the mutex, and what it posts runs in the next frame's drain.
        work.swap(posted_);
    }
    for (auto& job : work) {
        try {
            job();
        } catch (const std::exception& e) {
            log_.Error(std::string("posted work failed: ") + e.what());
        } catch (...) {
            log_.Error("posted work failed: unknown exception");
        }
    }
}

void Runtime::ReportError(Behaviour& component, std::string_view what,
                          std::string_view message) noexcept {
    // Building the message allocates and may throw, and an exception leaving this noexcept
    // function would end the program.
    try {
        const std::string path = component.object_ ? component.object_->Path() : "?";
        const std::string type = component.TypeName();
        log_.Error(std::string(what) + " failed in " + path + " (" + type +
                   "): " + std::string(message));
    } catch (...) {
        // Nothing more can be said without memory; the frame goes on.
    }
}

// ----- objects

std::unique_ptr<GameObject> Runtime::NewDetachedObject(std::string name) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    // Stays set until Adopt clears it for the whole tree, so a tree can be assembled in several
    // steps before it is activated.
    object->building_ = true;
    return object;
}

// Neither activates the child nor clears its building flag; adopting the root of the tree later
// does both for all of it. The returned reference points at the heap object, so later children do
// not invalidate it.
GameObject& Runtime::AddDetachedChild(GameObject& parent, std::unique_ptr<GameObject> child) {
    child->parent_ = &parent;
    parent.children_.push_back(std::move(child));
    return *parent.children_.back();
}

void Runtime::ClearBuilding(GameObject& object) {
    object.building_ = false;
    for (auto& child : object.children_) {
        ClearBuilding(*child);
    }
}

GameObject& Runtime::Adopt(std::unique_ptr<GameObject> root, GameObject* parent) {
    GameObject& ref = *root;
    // A parent already flagged as destroyed is refused and the tree becomes a root instead;
    // otherwise it would be freed along with that parent at the end of DestroyNow.
    if (parent != nullptr && !parent->destroyed_) {
        root->parent_ = parent;
        parent->children_.push_back(std::move(root));
    } else {
        root->parent_ = nullptr;
        roots_.push_back(std::move(root));
    }
    // The flags are cleared on the whole tree before activation, so no Awake runs while part of
    // the tree still counts as being built.
    ClearBuilding(ref);
    const bool parentActive = ref.parent_ ? ref.parent_->activeInHierarchy_ : true;
    if (parentActive && ref.activeSelf_) {
        PropagateActivation(ref, true);
    }
    return ref;
}

GameObject& Runtime::CreateObject(std::string name, GameObject* parent) {
    return Adopt(NewDetachedObject(std::move(name)), parent);
}

void Runtime::RegisterComponent(Behaviour& component) {
    // The index only rises and components are appended as they register, so the three lists are in
    // creation order without sorting. A component with none of the callback bits joins no list and
    // costs the frame walks nothing.
    component.creationIndex_ = nextCreationIndex_++;
    if (component.callbacks_ & Behaviour::kFixedUpdate) {
        fixedUpdates_.push_back(&component);
    }
    if (component.callbacks_ & Behaviour::kUpdate) {
        updates_.push_back(&component);
    }
    if (component.callbacks_ & Behaviour::kLateUpdate) {
        lateUpdates_.push_back(&component);
    }
}

void Runtime::ForgetComponents(const GameObject& object) {
    const auto owned = [&object](const Behaviour* b) {
        return b != nullptr && b->object_ == &object;
    };
    // Nulled rather than erased: a walk over one of these lists may be under way, and it
    // skips nulls; the destroy phase sweeps them out.
    for (std::vector<Behaviour*>* list : {&fixedUpdates_, &updates_, &lateUpdates_}) {
        std::replace_if(list->begin(), list->end(), owned, nullptr);
    }
    std::erase_if(startQueue_, owned);
}

void Runtime::QueueStart(Behaviour& component) {
    if (!component.started_ && !component.startQueued_) {
        component.startQueued_ = true;
        startQueue_.push_back(&component);
    }
}

void Runtime::EnableComponent(Behaviour& c) {
    if (c.destroyed_ || !c.enabled_ || c.enableNotified_ || !c.object_->activeInHierarchy_) {
        return;
    }
    if (!c.awoken_) {
        // Set before the call so that a nested enable from inside Awake cannot run Awake twice. If
        // Awake throws, Guard logs it and it is not tried again.
        c.awoken_ = true;
        Guard(c, "Awake", [&c] { c.Awake(); });
        // Awake may have switched the object or the component off again.
        if (c.destroyed_ || !c.enabled_ || c.enableNotified_ || !c.object_->activeInHierarchy_) {
            return;
        }
    }
    // Set before OnEnable runs, so a DisableComponent reached from inside OnEnable sees it and
    // gives the matching OnDisable.
    c.enableNotified_ = true;
    QueueStart(c);
    Guard(c, "OnEnable", [&c] { c.OnEnable(); });
}

void Runtime::DisableComponent(Behaviour& c) {
    if (!c.enableNotified_) {
        return;
    }
    c.enableNotified_ = false;
    Guard(c, "OnDisable", [&c] { c.OnDisable(); });
}

// Updates the cached flags of the subtree and lists, depth first, the objects that changed.
void Runtime::CollectActivation(GameObject& object, bool active,
                                std::vector<Ref<GameObject>>& changed) {
    // Suppose A is switched on with children B, whose own switch is off, and C, whose switch is
    // on. A and C are listed; B's target equals its current false, so it returns early and nothing
    // below it is visited.
    const bool target = active && object.activeSelf_;
    if (object.activeInHierarchy_ == target) {
        return;
    }
    object.SetActiveInHierarchy(target);
    changed.emplace_back(object);
    for (auto& child : object.children_) {
        CollectActivation(*child, active, changed);
    }
}

void Runtime::PropagateActivation(GameObject& top, bool active) {
    std::vector<Ref<GameObject>> changed;
    // All flags in the subtree change before the first callback, so a callback that looks at a
    // relative sees its new state. Refs are collected because a callback may destroy objects later
    // in the list.
    CollectActivation(top, active, changed);
    for (const Ref<GameObject>& ref : changed) {
        GameObject* object = ref.Get();
        // A callback earlier in the walk may have flipped this object back; that call did its part.
        if (object == nullptr || object->destroyed_ || object->activeInHierarchy_ != active) {
            continue;
        }
        if (active) {
            // By index, because Awake and OnEnable may add components to this object. If one of
            // them switches the object off, the loop stops so that the rest are not enabled on an
            // inactive object.
            for (std::size_t i = 0; i < object->components_.size(); ++i) {
                EnableComponent(*object->components_[i]);
                if (!object->activeInHierarchy_) {
                    break;
                }
            }
        } else {
            for (auto& component : object->components_) {
                routines_.StopOwnedBy(*component);
            }
            ForEachService("OnObjectDeactivated",
                           [&](Service& service) { service.OnObjectDeactivated(*object); });
            for (std::size_t i = 0; i < object->components_.size(); ++i) {
                DisableComponent(*object->components_[i]);
                if (object->activeInHierarchy_) {
                    break;
                }
            }
        }
    }
}

void Runtime::Destroy(GameObject& object) {
    if (object.markedForDestroy_ || object.destroyed_) {
        return;
    }
    object.markedForDestroy_ = true;
    // Only queued here, so the object stays usable for the rest of the frame's callbacks. The mark
    // makes repeated calls harmless: an object enters the queue once.
    destroyQueue_.emplace_back(object);
}

void Runtime::DontDestroyOnLoad(GameObject& object) {
    // The flag goes on the root because a scene change tests roots only; the whole tree around the
    // object is therefore kept.
    object.Root().keepOnLoad_ = true;
}

void Runtime::LoadScene(int index) {
    // A second request in the same frame replaces the first. Negative values mean that nothing is
    // pending, so no load happens for them.
    pendingScene_ = index;
}

void Runtime::RunDestroyPhase() {
    // Destruction can mark more objects; a few rounds settle it.
    const auto settle = [this] {
        // The cap keeps callbacks that go on destroying new objects from locking up the frame.
        // Anything left after 16 rounds stays queued for the next settle.
        for (int round = 0; round < 16 && !destroyQueue_.empty(); ++round) {
            std::vector<Ref<GameObject>> queue = std::move(destroyQueue_);
            destroyQueue_.clear();
            for (const Ref<GameObject>& ref : queue) {
                // When a parent and its child are both queued, destroying the parent takes the
                // child too, so the later entry may have nothing left to do.
                if (GameObject* object = ref.Get(); object != nullptr && !object->destroyed_) {
                    DestroyNow(*object);
                }
            }
        }
    };
    settle();
    if (pendingScene_ >= 0) {
        // Reset before any callback or the loader runs, so a LoadScene made from one of them is
        // kept and served in the next frame.
        const int index = std::exchange(pendingScene_, -1);
        // Roots are listed first because DestroyNow erases from roots_, which would break a direct
        // walk over it.
        std::vector<Ref<GameObject>> doomed;
        for (auto& root : roots_) {
            if (!root->keepOnLoad_) {
                doomed.emplace_back(*root);
            }
        }
        for (const Ref<GameObject>& ref : doomed) {
            if (GameObject* object = ref.Get(); object != nullptr && !object->destroyed_) {
                DestroyNow(*object);
            }
        }
        // Set before the loader runs, so Awake in the new scene already reads the new index. It
        // stays set even if the loader throws.
        sceneIndex_ = index;
        trace_.Emit("scene", {{"index", index}});
        if (sceneLoader_) {
            try {
                sceneLoader_(*this, index);
            } catch (const std::exception& e) {
                log_.Error("scene " + std::to_string(index) + " failed to load: " + e.what());
            }
        } else {
            log_.Error("no scene loader: scene " + std::to_string(index) + " cannot be loaded");
        }
        // What the old scene's last callbacks and the new scene's Awake handed to Destroy goes
        // now too: it must not live through the next frame.
        settle();
    }
}

// Flags the subtree as going and lists it children first.
void Runtime::MarkDestroyed(GameObject& object, std::vector<GameObject*>& postOrder) {
    // Flagged on the way down and without callbacks, so by the time DestroyNow runs the first
    // OnDisable, every object in the subtree already reads as destroyed.
    object.destroyed_ = true;
    for (auto& child : object.children_) {
        MarkDestroyed(*child, postOrder);
    }
    postOrder.push_back(&object);
}

void Runtime::DestroyNow(GameObject& top) {
    std::vector<GameObject*> postOrder;  // children before parents; all alive until the erase
    MarkDestroyed(top, postOrder);

    for (GameObject* object : postOrder) {
        // Remembered before the flag is cleared, since services hear of a deactivation only for
        // objects that were active; the others were inactive already.
        const bool wasActive = object->activeInHierarchy_;
        object->SetActiveInHierarchy(false);
        for (auto& component : object->components_) {
            routines_.StopOwnedBy(*component);
        }
        if (wasActive) {
            ForEachService("OnObjectDeactivated",
                           [&](Service& service) { service.OnObjectDeactivated(*object); });
        }
        // By index: OnDisable and OnDestroy may add components to this very object.
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            DisableComponent(*object->components_[i]);
        }
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            Behaviour& component = *object->components_[i];
            // OnDestroy is paired with Awake: a component whose object was never active gets
            // neither.
            if (component.awoken_) {
                Guard(component, "OnDestroy", [&component] { component.OnDestroy(); });
            }
            component.destroyed_ = true;
        }
    }
    // Routines started by the callbacks above on these objects never ran; end them too.
    for (GameObject* object : postOrder) {
        for (auto& component : object->components_) {
            routines_.StopOwnedBy(*component);
        }
    }

    // The per-frame lists do not own their entries: drop these components before they are freed.
    std::unordered_set<const Behaviour*> freed;
    // Collected after the last callback, so components added during OnDisable or OnDestroy are
    // included. A set lets each list be swept in a single pass.
    for (GameObject* object : postOrder) {
        for (auto& component : object->components_) {
            freed.insert(component.get());
        }
    }
    // Entries nulled by ForgetComponents go too.
    const auto isFreed = [&freed](const Behaviour* b) { return b == nullptr || freed.contains(b); };
    std::erase_if(fixedUpdates_, isFreed);
    std::erase_if(updates_, isFreed);
    std::erase_if(lateUpdates_, isFreed);
    std::erase_if(startQueue_, isFreed);

    // Erasing the owning pointer frees the whole subtree, so top and the pointers in postOrder
    // must not be used after this.
    if (GameObject* parent = top.parent_) {
        std::erase_if(parent->children_,
                      [&top](const std::unique_ptr<GameObject>& c) { return c.get() == &top; });
    } else {
        std::erase_if(roots_,
                      [&top](const std::unique_ptr<GameObject>& c) { return c.get() == &top; });
    }
}

std::vector<Ref<GameObject>> Runtime::RootObjects() const {
    std::vector<Ref<GameObject>> roots;
    for (const auto& root : roots_) {
        if (!root->destroyed_) {
            roots.emplace_back(*root);
        }
    }
    return roots;
}

namespace {
void Visit(GameObject& object, const std::function<void(GameObject&)>& visit) {
    visit(object);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        Visit(object.Child(i), visit);
    }
}
}  // namespace

void Runtime::ForEachObject(const std::function<void(GameObject&)>& visit) const {
    // Iterates roots_ directly, so the visitor must not create or destroy root objects.
    for (const auto& root : roots_) {
        Visit(*root, visit);
    }
}

std::size_t Runtime::ObjectCount() const {
    std::size_t count = 0;
    ForEachObject([&count](GameObject&) { ++count; });
    return count;
}

Ref<GameObject> Runtime::Find(std::string_view pathOrName) const {
    if (pathOrName.empty()) {
        return {};
    }
    const std::size_t slash = pathOrName.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view rootName = pathOrName.substr(0, slash);
        Ref<GameObject> fallback;
        for (const auto& root : roots_) {
            if (root->destroyed_ || root->name() != rootName) {
                continue;
            }
            // For "Game/Menu/Play" the root must be named "Game" and the search below it gets
            // "Menu/Play". Several roots may share a name: the first active match wins, else the
            // first inactive one.
            Ref<GameObject> found = root->FindChild(pathOrName.substr(slash + 1));
            if (found && found->activeInHierarchy()) {
                return found;
            }
            if (found && !fallback) {
                fallback = found;
            }
        }
        return fallback;
    }
    Ref<GameObject> inactive;
    Ref<GameObject> active;
    ForEachObject([&](GameObject& object) {
        // The walk cannot be stopped early, so once an active match is found the remaining visits
        // return at once.
        if (active || object.destroyed() || object.name() != pathOrName) {
            return;
        }
        if (object.activeInHierarchy()) {
            active = Ref<GameObject>(object);
        } else if (!inactive) {
            inactive = Ref<GameObject>(object);
        }
    });
    return active ? active : inactive;
}

void Runtime::Hold(std::string_view holder, bool held) {
    const auto it = holders_.find(holder);
    // Holders are a set, not a count: holding twice under one name needs one release. Calls that
    // change nothing return here, so the trace records changes only.
    if (held == (it != holders_.end())) {
        return;
    }
    if (held) {
        holders_.emplace(holder);
    } else {
        holders_.erase(it);
    }
    trace_.Emit("hold", {{"by", holder}, {"held", held}});
}

namespace {
constexpr std::string_view kSuspendedHolder = "window focus";
}

void Runtime::Suspend() {
    // Services hear of the suspension before the hold is placed, so they still see the game as it
    // was running unless another holder had already stopped it.
    ForEachService("OnSuspend", [&](Service& service) { service.OnSuspend(); });
    Hold(kSuspendedHolder, true);
}

void Runtime::Resume() {
    // Releases only this holder; if an ad took its own hold meanwhile, the game stays held until
    // that one is released too.
    Hold(kSuspendedHolder, false);
}

void Runtime::Quit() {
    application_.Quit();
    ForEachService("OnQuit", [&](Service& service) { service.OnQuit(); });
}

}  // namespace trainsim
