// Seeded chaos in the runtime: components that create, switch, destroy, throw and load scenes
// from inside every callback, with the lifecycle rules of Runtime.h checked after every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/Tweens.h"

namespace trainsim::runtime_test {
namespace {

// One run's bounds: wide enough to reach the odd corners, small enough that a seed takes a
// fraction of a second in a debug build.
constexpr int kFrames = 300;
constexpr int kFirstObjects = 40;
constexpr std::size_t kMaxLiveObjects = 120;
constexpr std::size_t kMaxObjectsMade = 2500;
constexpr std::size_t kRecentObjects = 200;  ///< most picks come from these, where the living are
constexpr std::size_t kMaxColliders = 16;    ///< the trigger pass is quadratic
constexpr std::size_t kMaxRoutines = 120;
constexpr std::size_t kRememberedRoutines = 64;
constexpr int kMaxActingDepth = 4;  ///< callbacks nested deeper than this only watch
constexpr int kActionsPerFrame = 400;
constexpr int kMaxTreeDepth = 8;
constexpr std::size_t kMaxViolations = 20;  ///< a broken rule breaks many times; a few say enough
constexpr const char* kFaultMark = "chaos fault #";

enum class Callback : std::uint8_t {
    Awake,
    OnEnable,
    Start,
    FixedUpdate,
    Update,
    LateUpdate,
    OnDisable,
    OnDestroy,
    Trigger,
    Routine,
};
constexpr std::size_t kCallbackKinds = 10;
constexpr const char* kCallbackNames[kCallbackKinds] = {
    "Awake",      "OnEnable",  "Start",     "FixedUpdate",    "Update",
    "LateUpdate", "OnDisable", "OnDestroy", "trigger report", "routine step"};

const char* NameOf(Callback callback) {
    return kCallbackNames[static_cast<std::size_t>(callback)];
}

// Callbacks that only ever run before the frame's destroy phase, so that a scene load they ask
// for happens at the end of that same frame.
bool BeforeDestroyPhase(Callback callback) {
    switch (callback) {
        case Callback::Start:
        case Callback::FixedUpdate:
        case Callback::Update:
        case Callback::LateUpdate:
        case Callback::Trigger:
        case Callback::Routine:
            return true;
        default:
            return false;
    }
}

enum class Action : std::uint8_t {
    CreateChild,
    CreateRoot,
    CreateUnder,
    CreateDetached,
    AddChaos,
    AddCollider,
    SetActive,
    SetActiveSelf,
    SetEnabled,
    SetEnabledSelf,
    Destroy,
    DestroySelf,
    DestroyAncestor,
    StartRoutine,
    StopRoutine,
    StopAllRoutines,
    Throw,
    Tween,
    LoadScene,
    KeepOnLoad,
    Move,
    ToggleTrigger,
};

struct Weighted {
    Action action;
    std::uint32_t weight;
};

constexpr Weighted kActions[] = {
    {Action::CreateChild, 12},    {Action::CreateRoot, 5},    {Action::CreateUnder, 5},
    {Action::CreateDetached, 3},  {Action::AddChaos, 3},      {Action::AddCollider, 2},
    {Action::SetActive, 10},      {Action::SetActiveSelf, 2}, {Action::SetEnabled, 8},
    {Action::SetEnabledSelf, 2},  {Action::Destroy, 4},       {Action::DestroySelf, 1},
    {Action::DestroyAncestor, 1}, {Action::StartRoutine, 10}, {Action::StopRoutine, 3},
    {Action::StopAllRoutines, 1}, {Action::Throw, 3},         {Action::Tween, 4},
    {Action::LoadScene, 1},       {Action::KeepOnLoad, 2},    {Action::Move, 5},
    {Action::ToggleTrigger, 2},
};

// What each component has been told, in the order it was told.
struct ComponentLife {
    std::size_t object = 0;
    bool awoken = false;
    bool enabled = false;  ///< OnEnable came and OnDisable has not since
    bool started = false;
    bool destroyed = false;  ///< OnDestroy came
    bool freed = false;
    int fixedUpdates = 0;  ///< in this frame
    int updates = 0;
    int lateUpdates = 0;
};

struct ObjectLife {
    Ref<GameObject> ref;
    bool kept = false;  ///< a root handed to DontDestroyOnLoad
    bool freed = false;
};

// What a run went through, to show that it reached what it means to test.
struct Coverage {
    std::array<int, kCallbackKinds> callbacks{};
    int thrown = 0;
    int sceneLoads = 0;
    int staleRefs = 0;
    int tweensEnded = 0;
    std::size_t routinesAtTeardown = 0;
    std::size_t objectsAtTeardown = 0;
};

class Chaos;

// The test's own account of every object and component ever made, kept apart from the runtime
// so the two can be compared, and the dice that drive the run.
class World {
public:
    explicit World(std::uint32_t seed) : dice_(seed) {}

    void Attach(Runtime& runtime);
    void Populate();
    double NextFrameLength();
    void BeginFrame();
    void CheckFrame(int frame);
    // Leaves a long wait on every component that can hold one, so the runtime goes with
    // routines still pending.
    void Linger();
    void CheckTornDown();

    // ----- dice
    bool Chance(double p) { return static_cast<double>(dice_()) < p * 4294967296.0; }
    std::size_t Pick(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(dice_() % n); }
    float Uniform(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(static_cast<double>(dice_()) / 4294967296.0);
    }
    glm::vec3 Somewhere() {
        const float x = Uniform(-2.0f, 2.0f);
        const float y = Uniform(-2.0f, 2.0f);
        const float z = Uniform(-2.0f, 2.0f);
        return {x, y, z};
    }
    Action PickAction();

    // ----- the scene
    GameObject* Create(GameObject* parent);
    GameObject* CreateDetached(GameObject* parent);
    void AddChaos(GameObject& object);
    void AddCollider(GameObject& object);
    void Keep(GameObject& object) { objects_[IdOf(object.Root())].kept = true; }
    // A random object or component ever made; null (after checking it reads so) when gone.
    GameObject* AnyObject();
    Behaviour* AnyComponent();
    BoxCollider* AnyCollider();
    void RememberRoutine(RoutineId id);
    RoutineId AnyRoutine() {
        return routineIds_.empty() ? RoutineId{} : routineIds_[Pick(routineIds_.size())];
    }

    // ----- what components report
    void Observe(Chaos& component, std::size_t id, Callback callback);
    void ObserveTrigger(Chaos& component, std::size_t id, const Collider& other);
    bool MayAct(double chance);
    void CountAction() { ++actionsThisFrame_; }
    [[noreturn]] void Throw();
    bool Condition();
    void RequestScene(int index) { sceneRequest_ = index; }
    void ComponentMade(std::size_t id, Chaos& component);
    void ComponentFreed(std::size_t id) { components_[id].freed = true; }
    void ObjectFreed(std::size_t id);
    void BodyStarted() { ++liveBodies_; }
    void BodyEnded() { --liveBodies_; }
    void TweenEnded() { ++coverage_.tweensEnded; }

    // Keeps the nesting of callbacks inside callbacks, so that a cascade stops acting.
    class Nesting {
    public:
        explicit Nesting(World& world) : world_(&world) { ++world_->nesting_; }
        ~Nesting() { --world_->nesting_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        World* world_;
    };

    const std::vector<std::string>& violations() const { return violations_; }
    const Coverage& coverage() const { return coverage_; }
    std::uint64_t digest() const { return digest_; }

private:
    void Violation(std::string what);
    void Register(GameObject& object);
    void Furnish(GameObject& object);
    void LoadScene(int index);
    void OnLog(LogLevel level, const std::string& text);
    static std::size_t IdOf(const GameObject& object) {
        return static_cast<std::size_t>(std::stoul(object.name().substr(1)));
    }
    static bool Doomed(const GameObject& object) {
        for (const GameObject* o = &object; o != nullptr; o = o->Parent()) {
            if (o->markedForDestroy() || o->destroyed()) {
                return true;
            }
        }
        return false;
    }
    template <class T>
    T* Resolve(const Ref<T>& ref, bool freed, const std::string& what);
    void Mix(std::uint64_t value) {
        digest_ = (digest_ ^ value) * 0x100000001b3ULL;  // FNV-1a, a word at a time
    }

    std::mt19937 dice_;
    Runtime* runtime_ = nullptr;
    std::vector<ObjectLife> objects_;
    std::vector<ComponentLife> components_;
    std::vector<Ref<Chaos>> chaos_;
    std::vector<Ref<BoxCollider>> colliders_;
    std::vector<RoutineId> routineIds_;
    std::size_t liveObjects_ = 0;
    std::size_t liveBodies_ = 0;  ///< routine bodies begun and not yet ended
    int nesting_ = 0;
    int actionsThisFrame_ = 0;
    int frame_ = -1;
    std::size_t firstIdOfFrame_ = 0;
    int sceneRequest_ = -1;
    int loadsThisFrame_ = 0;
    int loadedIndex_ = -1;
    std::vector<int> logged_{0};  ///< by fault number: how many error lines named it
    bool tornDown_ = false;
    std::vector<std::string> violations_;
    Coverage coverage_;
    std::uint64_t digest_ = 0xcbf29ce484222325ULL;
};

// Marks its object's end in the account: every object's first component, freed with it.
class Sentinel : public Behaviour {
public:
    Sentinel(World& world, std::size_t id) : world_(&world), id_(id) {}
    ~Sentinel() override { world_->ObjectFreed(id_); }
    Sentinel(const Sentinel&) = delete;
    Sentinel& operator=(const Sentinel&) = delete;

private:
    World* world_;  ///< owned by the test, which outlives the runtime
    std::size_t id_;
};

// Counts itself among the routine bodies alive, so that the scheduler's count can be compared.
class BodyCount {
public:
    explicit BodyCount(World& world) : world_(&world) { world_->BodyStarted(); }
    ~BodyCount() { world_->BodyEnded(); }
    BodyCount(const BodyCount&) = delete;
    BodyCount& operator=(const BodyCount&) = delete;

private:
    World* world_;
};

enum class Wait : std::uint8_t { NextFrame, Seconds, Until };

class Chaos : public Behaviour {
public:
    Chaos(World& world, std::size_t id) : world_(&world), id_(id) {
        world.ComponentMade(id, *this);
    }
    ~Chaos() override { world_->ComponentFreed(id_); }
    Chaos(const Chaos&) = delete;
    Chaos& operator=(const Chaos&) = delete;

    void Awake() override { Enter(Callback::Awake, 0.4); }
    void OnEnable() override { Enter(Callback::OnEnable, 0.3); }
    void Start() override { Enter(Callback::Start, 0.4); }
    void FixedUpdate() override { Enter(Callback::FixedUpdate, 0.01); }
    void Update() override { Enter(Callback::Update, 0.04); }
    void LateUpdate() override { Enter(Callback::LateUpdate, 0.03); }
    void OnDisable() override { Enter(Callback::OnDisable, 0.3); }
    void OnDestroy() override { Enter(Callback::OnDestroy, 0.4); }
    void OnTriggerEnter(Collider& other) override { Trigger(other, 0.3); }
    void OnTriggerStay(Collider& other) override { Trigger(other, 0.02); }
    void OnTriggerExit(Collider& other) override { Trigger(other, 0.3); }

    void Linger() { StartRoutine(Script(Wait::Seconds, 1e6, 1)); }

private:
    void Enter(Callback callback, double chance) {
        world_->Observe(*this, id_, callback);
        Act(callback, chance);
    }
    void Trigger(Collider& other, double chance) {
        world_->ObserveTrigger(*this, id_, other);
        Act(Callback::Trigger, chance);
    }
    void Act(Callback from, double chance) {
        const World::Nesting nesting(*world_);
        if (!world_->MayAct(chance)) {
            return;
        }
        const std::size_t count = 1 + world_->Pick(3);
        for (std::size_t i = 0; i < count; ++i) {
            ActOnce(from);
        }
    }
    void ActOnce(Callback from);
    void BeginScript();

    Routine Script(Wait wait, double seconds, int repeats) {
        const BodyCount body(*world_);
        for (int i = 0; i < repeats; ++i) {
            switch (wait) {
                case Wait::NextFrame:
                    co_await NextFrame();
                    break;
                case Wait::Seconds:
                    co_await WaitForSeconds(seconds);
                    break;
                case Wait::Until: {
                    // Named, not written inside the co_await: see WaitUntil.
                    auto condition = [world = world_] { return world->Condition(); };
                    co_await WaitUntil(condition);
                    break;
                }
            }
            Enter(Callback::Routine, 0.6);
        }
    }
    Routine WatchTween(Ref<GameObject> target) {
        const BodyCount body(*world_);
        auto ended = [target] { return !target || !IsTweening(*target); };
        co_await WaitUntil(ended);
        world_->TweenEnded();
        Enter(Callback::Routine, 0.6);
    }

    World* world_;  ///< owned by the test, which outlives the runtime
    std::size_t id_;
};

// ----- the account

void World::Attach(Runtime& runtime) {
    runtime_ = &runtime;
    RegisterPhysics(runtime);
    AddTweens(runtime);
    runtime.log().AddSink([this](LogLevel level, const std::string& text) { OnLog(level, text); });
    runtime.SetSceneLoader([this](Runtime&, int index) { LoadScene(index); });
}

void World::Populate() {
    for (int i = 0; i < kFirstObjects; ++i) {
        GameObject* parent = Chance(0.6) ? AnyObject() : nullptr;
        if (Chance(0.15)) {
            CreateDetached(parent);
        } else {
            Create(parent);
        }
    }
}

double World::NextFrameLength() {
    if (Chance(0.05)) {
        const float scales[] = {0.0f, 0.5f, 1.0f, 1.0f, 2.0f};
        runtime_->time().SetTimeScale(scales[Pick(5)]);
    }
    if (Chance(0.05)) {
        return Time::kMaximumDeltaTime;
    }
    if (Chance(0.05)) {
        return 1.0 / 144.0;
    }
    // Log-uniform: mostly ordinary frames, now and then a long one with many fixed steps.
    const double shortest = std::log(1.0 / 144.0);
    const double longest = std::log(Time::kMaximumDeltaTime);
    return std::exp(shortest + (longest - shortest) * static_cast<double>(Uniform(0.0f, 1.0f)));
}

Action World::PickAction() {
    std::uint32_t total = 0;
    for (const Weighted& w : kActions) {
        total += w.weight;
    }
    std::size_t roll = Pick(total);
    for (const Weighted& w : kActions) {
        if (roll < w.weight) {
            return w.action;
        }
        roll -= w.weight;
    }
    return Action::Move;
}

void World::Violation(std::string what) {
    if (violations_.size() < kMaxViolations) {
        violations_.push_back("frame " + std::to_string(frame_) + ": " + std::move(what));
    }
}

void World::Register(GameObject& object) {
    objects_.push_back({Ref<GameObject>(object)});
    ++liveObjects_;
}

void World::Furnish(GameObject& object) {
    object.transform().localPosition = Somewhere();
    object.AddComponent<Sentinel>(*this, IdOf(object));
    AddChaos(object);
    if (Chance(0.3)) {
        AddCollider(object);
    }
}

GameObject* World::Create(GameObject* parent) {
    if (liveObjects_ >= kMaxLiveObjects || objects_.size() >= kMaxObjectsMade) {
        return nullptr;
    }
    int depth = 0;
    for (const GameObject* o = parent; o != nullptr; o = o->Parent()) {
        ++depth;
    }
    GameObject& object = runtime_->CreateObject("o" + std::to_string(objects_.size()),
                                                depth < kMaxTreeDepth ? parent : nullptr);
    Register(object);
    Furnish(object);
    return &object;
}

GameObject* World::CreateDetached(GameObject* parent) {
    if (liveObjects_ + 3 > kMaxLiveObjects || objects_.size() + 3 > kMaxObjectsMade) {
        return nullptr;
    }
    // Built outside the scene: nothing of it wakes until the whole tree is adopted.
    std::unique_ptr<GameObject> root =
        runtime_->NewDetachedObject("o" + std::to_string(objects_.size()));
    Register(*root);
    Furnish(*root);
    const std::size_t children = Pick(3);
    for (std::size_t i = 0; i < children; ++i) {
        std::unique_ptr<GameObject> child =
            runtime_->NewDetachedObject("o" + std::to_string(objects_.size()));
        Register(*child);
        Furnish(*child);
        child->SetActive(!Chance(0.3));
        runtime_->AddDetachedChild(*root, std::move(child));
    }
    root->SetActive(!Chance(0.2));
    return &runtime_->Adopt(std::move(root), parent);
}

void World::AddChaos(GameObject& object) {
    const std::size_t id = components_.size();
    components_.push_back({IdOf(object)});
    chaos_.emplace_back();
    object.AddComponent<Chaos>(*this, id);
}

void World::ComponentMade(std::size_t id, Chaos& component) {
    // Set by the constructor, so that the ref is there before the component's Awake acts.
    chaos_[id] = Ref<Chaos>(component);
}

void World::AddCollider(GameObject& object) {
    std::size_t live = 0;
    for (const Ref<BoxCollider>& c : colliders_) {
        live += c ? 1 : 0;
    }
    if (live >= kMaxColliders) {
        return;
    }
    const bool trigger = Chance(0.4);
    const float size = Uniform(0.5f, 2.0f);
    BoxCollider& box = object.AddComponent<BoxCollider>();
    box.isTrigger = trigger;
    box.size = glm::vec3(size);
    colliders_.emplace_back(box);
}

template <class T>
T* World::Resolve(const Ref<T>& ref, bool freed, const std::string& what) {
    T* target = ref.Get();
    if (target != nullptr) {
        if (freed) {
            Violation(what + " is freed but a ref still reads it");
        }
        return target;
    }
    ++coverage_.staleRefs;
    if (!freed) {
        Violation(what + " is alive but its ref reads null");
    }
    try {
        (void)*ref;
        Violation("calling through a stale ref to " + what + " did not throw");
    } catch (const MissingObjectError&) {
        // What a stale ref must do.
    }
    return nullptr;
}

GameObject* World::AnyObject() {
    if (objects_.empty()) {
        return nullptr;
    }
    const std::size_t recent = std::min(objects_.size(), kRecentObjects);
    const std::size_t id = Chance(0.2) ? Pick(objects_.size()) : objects_.size() - 1 - Pick(recent);
    return Resolve(objects_[id].ref, objects_[id].freed, "object o" + std::to_string(id));
}

Behaviour* World::AnyComponent() {
    if (!colliders_.empty() && Chance(0.2)) {
        return AnyCollider();
    }
    if (chaos_.empty()) {
        return nullptr;
    }
    const std::size_t recent = std::min(chaos_.size(), kRecentObjects);
    const std::size_t id = Chance(0.2) ? Pick(chaos_.size()) : chaos_.size() - 1 - Pick(recent);
    return Resolve(chaos_[id], components_[id].freed, "component " + std::to_string(id));
}

BoxCollider* World::AnyCollider() {
    if (colliders_.empty()) {
        return nullptr;
    }
    return colliders_[Pick(colliders_.size())].Get();
}

void World::RememberRoutine(RoutineId id) {
    if (!id) {
        return;
    }
    if (routineIds_.size() >= kRememberedRoutines) {
        routineIds_.erase(routineIds_.begin());
    }
    routineIds_.push_back(id);
}

bool World::MayAct(double chance) {
    return nesting_ <= kMaxActingDepth && actionsThisFrame_ < kActionsPerFrame && Chance(chance);
}

void World::Throw() {
    ++coverage_.thrown;
    logged_.push_back(0);
    throw std::runtime_error(kFaultMark + std::to_string(coverage_.thrown));
}

bool World::Condition() {
    if (Chance(0.01)) {
        Throw();
    }
    return Chance(0.3);
}

void World::ObjectFreed(std::size_t id) {
    objects_[id].freed = true;
    --liveObjects_;
    if (objects_[id].ref) {
        Violation("object o" + std::to_string(id) + " is torn down while refs still read it");
    }
}

void World::LoadScene(int index) {
    ++loadsThisFrame_;
    ++coverage_.sceneLoads;
    loadedIndex_ = index;
    const std::size_t count = 3 + Pick(4);
    for (std::size_t i = 0; i < count; ++i) {
        Create(Chance(0.5) ? AnyObject() : nullptr);
    }
    if (Chance(0.1)) {
        Throw();
    }
}

void World::OnLog(LogLevel level, const std::string& text) {
    if (level != LogLevel::Error) {
        return;
    }
    const std::size_t at = text.find(kFaultMark);
    if (at == std::string::npos) {
        Violation("an error nobody threw: " + text);
        return;
    }
    const std::size_t fault = std::stoul(text.substr(at + std::string(kFaultMark).size()));
    if (fault == 0 || fault >= logged_.size()) {
        Violation("an error names a fault never thrown: " + text);
        return;
    }
    ++logged_[fault];
}

void World::Observe(Chaos& component, std::size_t id, Callback callback) {
    ++coverage_.callbacks[static_cast<std::size_t>(callback)];
    Mix((static_cast<std::uint64_t>(frame_ + 1) << 40) ^ (id << 8) ^
        static_cast<std::uint64_t>(callback));
    // Named only when something is wrong: this runs for every callback of the run.
    const auto fail = [&](const std::string& what) {
        Violation("component " + std::to_string(id) + " on " + component.gameObject().Path() +
                  ": " + NameOf(callback) + " " + what);
    };
    if (tornDown_) {
        fail("while the runtime is being torn down");
    }
    // Index afresh every time: a callback's actions may grow the table.
    ComponentLife& life = components_[id];
    if (life.destroyed) {
        fail("after OnDestroy");
    }
    const bool running = component.enabled() && component.gameObject().activeInHierarchy();
    switch (callback) {
        case Callback::Awake:
            if (life.awoken) {
                fail("a second time");
            }
            life.awoken = true;
            break;
        case Callback::OnEnable:
            if (!life.awoken) {
                fail("before Awake");
            }
            if (life.enabled) {
                fail("twice without OnDisable between");
            }
            if (!running) {
                fail("while disabled or inactive");
            }
            life.enabled = true;
            break;
        case Callback::Start:
            if (!life.awoken || !life.enabled) {
                fail("before Awake and OnEnable");
            }
            if (life.started) {
                fail("a second time");
            }
            if (!running) {
                fail("while disabled or inactive");
            }
            life.started = true;
            break;
        case Callback::FixedUpdate:
        case Callback::Update:
        case Callback::LateUpdate: {
            if (!life.started) {
                fail("before Start");
            }
            if (!life.enabled || !running) {
                fail("while disabled or inactive");
            }
            int& count = callback == Callback::FixedUpdate ? life.fixedUpdates
                         : callback == Callback::Update    ? life.updates
                                                           : life.lateUpdates;
            const int most = callback == Callback::FixedUpdate ? Time::kMaxFixedStepsPerFrame : 1;
            if (++count > most) {
                fail(std::to_string(count) + " times in one frame");
            }
            break;
        }
        case Callback::OnDisable:
            if (!life.enabled) {
                fail("without OnEnable before it");
            }
            life.enabled = false;
            break;
        case Callback::OnDestroy:
            if (!life.awoken) {
                fail("without Awake");
            }
            if (life.enabled) {
                fail("before OnDisable");
            }
            life.destroyed = true;
            break;
        case Callback::Trigger:
            if (!life.enabled || !running) {
                fail("while disabled or inactive");
            }
            if (Doomed(component.gameObject())) {
                fail("to an object handed to Destroy");
            }
            break;
        case Callback::Routine:
            if (!component.gameObject().activeInHierarchy()) {
                fail("on an inactive object");
            }
            break;
    }
}

void World::ObserveTrigger(Chaos& component, std::size_t id, const Collider& other) {
    Observe(component, id, Callback::Trigger);
    const auto fail = [&](const std::string& what) {
        Violation("component " + std::to_string(id) + " on " + component.gameObject().Path() +
                  ": trigger report about " + other.gameObject().Path() + ", " + what);
    };
    if (&other.gameObject() == &component.gameObject()) {
        fail("a collider on its own object");
    }
    if (!other.isActiveAndEnabled() || Doomed(other.gameObject())) {
        fail("which is disabled, inactive or handed to Destroy");
    }
}

void World::BeginFrame() {
    ++frame_;
    for (ComponentLife& life : components_) {
        life.fixedUpdates = life.updates = life.lateUpdates = 0;
    }
    actionsThisFrame_ = 0;
    // The game spawns now and then, so that a run which destroyed or switched off most of its
    // objects still has something left to do.
    if (liveObjects_ < kMaxLiveObjects / 2 && Chance(0.3)) {
        Create(nullptr);
    }
    firstIdOfFrame_ = objects_.size();
    sceneRequest_ = -1;
    loadsThisFrame_ = 0;
}

void World::CheckFrame(int frame) {
    const Runtime& runtime = *runtime_;
    if (runtime_->time().frameCount() != static_cast<std::uint64_t>(frame + 1)) {
        Violation("the runtime counts " + std::to_string(runtime_->time().frameCount()) +
                  " frames");
    }
    // Objects: the account, the refs and the scene agree on what is alive.
    std::unordered_set<const GameObject*> inScene;
    runtime.ForEachObject([&inScene](GameObject& object) { inScene.insert(&object); });
    std::size_t alive = 0;
    for (std::size_t id = 0; id < objects_.size(); ++id) {
        const ObjectLife& life = objects_[id];
        GameObject* object = life.ref.Get();
        const auto who = [id] { return "object o" + std::to_string(id); };
        if (life.freed != (object == nullptr)) {
            Violation(who() + (life.freed ? " is freed but its ref reads it"
                                          : " is alive but its ref reads null"));
        }
        if (object == nullptr) {
            continue;
        }
        ++alive;
        if (!inScene.contains(object)) {
            Violation(who() + " is alive but not in the scene");
        }
        if (object->destroyed() || object->markedForDestroy()) {
            Violation(who() + " was handed to Destroy but outlived the frame");
        }
        // A scene load takes every root from before it that was not kept.
        if (loadsThisFrame_ > 0 && id < firstIdOfFrame_ && !objects_[IdOf(object->Root())].kept) {
            Violation(who() + " outlived a scene load without DontDestroyOnLoad");
        }
    }
    if (alive != liveObjects_ || alive != runtime.ObjectCount() || alive != inScene.size()) {
        Violation("the account has " + std::to_string(alive) + " live objects (" +
                  std::to_string(liveObjects_) + " counted as freed went), the runtime " +
                  std::to_string(runtime.ObjectCount()) + ", the scene walk " +
                  std::to_string(inScene.size()));
    }
    // Components: what each was told matches the state the runtime holds.
    for (std::size_t id = 0; id < components_.size(); ++id) {
        const ComponentLife& life = components_[id];
        const Chaos* component = chaos_[id].Get();
        const auto who = [id] { return "component " + std::to_string(id); };
        if (life.freed != (component == nullptr)) {
            Violation(who() + (life.freed ? " is freed but its ref reads it"
                                          : " is alive but its ref reads null"));
        }
        if (life.destroyed && !life.freed) {
            Violation(who() + " had OnDestroy but outlived the frame");
        }
        if (component == nullptr) {
            continue;
        }
        if (objects_[life.object].freed) {
            Violation(who() + " outlived its object");
        }
        if (life.enabled != component->isActiveAndEnabled()) {
            Violation(who() + " on " + component->gameObject().Path() + ": its last call was " +
                      (life.enabled ? "OnEnable" : "not OnEnable") + ", yet the runtime has it " +
                      (component->isActiveAndEnabled() ? "running" : "stopped"));
        }
    }
    // The run stays inside its bounds, so that it cannot run away in time or memory.
    if (runtime.ObjectCount() > kMaxLiveObjects || runtime_->routines().Count() > kMaxRoutines) {
        Violation("the run holds " + std::to_string(runtime.ObjectCount()) + " objects and " +
                  std::to_string(runtime_->routines().Count()) + " routines");
    }
    if (runtime_->routines().Count() != liveBodies_) {
        Violation("the scheduler holds " + std::to_string(runtime_->routines().Count()) +
                  " routines, " + std::to_string(liveBodies_) + " bodies are alive");
    }
    for (std::size_t fault = 1; fault < logged_.size(); ++fault) {
        if (logged_[fault] != 1) {
            Violation("fault #" + std::to_string(fault) + " was logged " +
                      std::to_string(logged_[fault]) + " times");
        }
    }
    if (sceneRequest_ >= 0) {
        if (loadsThisFrame_ != 1 || loadedIndex_ != sceneRequest_ ||
            runtime.SceneIndex() != sceneRequest_) {
            Violation("scene " + std::to_string(sceneRequest_) + " was asked for; " +
                      std::to_string(loadsThisFrame_) + " loads ran, the last of scene " +
                      std::to_string(loadedIndex_));
        }
    } else if (loadsThisFrame_ != 0) {
        Violation("a scene loaded that nobody asked for");
    }
}

void World::Linger() {
    for (const Ref<Chaos>& ref : chaos_) {
        if (Chaos* component = ref.Get();
            component && component->gameObject().activeInHierarchy()) {
            component->Linger();
        }
    }
    coverage_.routinesAtTeardown = runtime_->routines().Count();
    coverage_.objectsAtTeardown = runtime_->ObjectCount();
    tornDown_ = true;
}

void World::CheckTornDown() {
    runtime_ = nullptr;
    for (std::size_t id = 0; id < objects_.size(); ++id) {
        if (!objects_[id].freed) {
            Violation("object o" + std::to_string(id) + " outlived the runtime");
        }
    }
    for (std::size_t id = 0; id < components_.size(); ++id) {
        if (!components_[id].freed) {
            Violation("component " + std::to_string(id) + " outlived the runtime");
        }
    }
    if (liveBodies_ != 0) {
        Violation(std::to_string(liveBodies_) + " routine bodies outlived the runtime");
    }
}

// ----- what a component does

void Chaos::BeginScript() {
    if (runtime().routines().Count() >= kMaxRoutines) {
        return;
    }
    const auto wait = static_cast<Wait>(world_->Pick(3));
    const double seconds = world_->Uniform(0.0f, 0.5f);
    const int repeats = 1 + static_cast<int>(world_->Pick(4));
    world_->RememberRoutine(StartRoutine(Script(wait, seconds, repeats)));
}

void Chaos::ActOnce(Callback from) {
    World& world = *world_;
    world.CountAction();
    switch (world.PickAction()) {
        case Action::CreateChild:
            world.Create(&gameObject());
            break;
        case Action::CreateRoot:
            world.Create(nullptr);
            break;
        case Action::CreateUnder:
            if (GameObject* parent = world.AnyObject()) {
                world.Create(parent);
            }
            break;
        case Action::CreateDetached:
            world.CreateDetached(world.Chance(0.5) ? &gameObject() : nullptr);
            break;
        case Action::AddChaos:
            if (GameObject* object = world.AnyObject()) {
                world.AddChaos(*object);
            }
            break;
        case Action::AddCollider:
            if (GameObject* object = world.Chance(0.5) ? &gameObject() : world.AnyObject()) {
                world.AddCollider(*object);
            }
            break;
        case Action::SetActive:
            if (GameObject* object = world.AnyObject()) {
                object->SetActive(world.Chance(0.6));
            }
            break;
        case Action::SetActiveSelf:
            gameObject().SetActive(world.Chance(0.3));
            break;
        case Action::SetEnabled:
            if (Behaviour* component = world.AnyComponent()) {
                component->SetEnabled(world.Chance(0.5));
            }
            break;
        case Action::SetEnabledSelf:
            SetEnabled(world.Chance(0.3));
            break;
        case Action::Destroy:
            if (GameObject* object = world.AnyObject()) {
                runtime().Destroy(*object);
            }
            break;
        case Action::DestroySelf:
            runtime().Destroy(gameObject());
            break;
        case Action::DestroyAncestor: {
            GameObject* object = &gameObject();
            for (std::size_t up = 1 + world.Pick(3); up > 0 && object->Parent() != nullptr; --up) {
                object = object->Parent();
            }
            runtime().Destroy(*object);
            break;
        }
        case Action::StartRoutine:
            BeginScript();
            break;
        case Action::StopRoutine:
            StopRoutine(world.AnyRoutine());
            break;
        case Action::StopAllRoutines:
            StopAllRoutines();
            break;
        case Action::Throw:
            world.Throw();
        case Action::Tween: {
            GameObject* target = world.Chance(0.5) ? &gameObject() : world.AnyObject();
            if (target == nullptr || !target->activeInHierarchy()) {
                break;
            }
            const float scale = world.Uniform(0.2f, 2.5f);
            const double seconds = world.Uniform(0.0f, 0.6f);
            ScaleTo(*target, scale, seconds);
            if (runtime().routines().Count() < kMaxRoutines) {
                world.RememberRoutine(StartRoutine(WatchTween(Ref<GameObject>(*target))));
            }
            break;
        }
        case Action::LoadScene:
            if (BeforeDestroyPhase(from)) {
                const int index = static_cast<int>(world.Pick(3));
                runtime().LoadScene(index);
                world.RequestScene(index);
            }
            break;
        case Action::KeepOnLoad:
            if (GameObject* object = world.AnyObject()) {
                runtime().DontDestroyOnLoad(*object);
                world.Keep(*object);
            }
            break;
        case Action::Move:
            transform().localPosition = world.Somewhere();
            break;
        case Action::ToggleTrigger:
            if (BoxCollider* collider = world.AnyCollider()) {
                collider->isTrigger = !collider->isTrigger;
            }
            break;
    }
}

// ----- runs

struct RunResult {
    std::vector<std::string> violations;
    Coverage coverage;
    std::uint64_t digest = 0;
};

RunResult Play(std::uint32_t seed) {
    World world(seed);
    auto runtime = std::make_unique<Runtime>();
    world.Attach(*runtime);
    world.Populate();
    for (int frame = 0; frame < kFrames && world.violations().empty(); ++frame) {
        world.BeginFrame();
        runtime->Step(world.NextFrameLength());
        world.CheckFrame(frame);
    }
    world.Linger();
    runtime.reset();
    world.CheckTornDown();
    return {world.violations(), world.coverage(), world.digest()};
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += "\n  " + line;
    }
    return out;
}

class RuntimeStress : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(RuntimeStress, KeepsEveryLifecycleRuleWhateverTheCallbacksDo) {
    const RunResult run = Play(GetParam());
    EXPECT_TRUE(run.violations.empty()) << Lines(run.violations);

    // The run went where it was meant to: every kind of callback, faults, scene loads, stale
    // refs, finished tweens, and a teardown with routines still waiting.
    for (std::size_t kind = 0; kind < kCallbackKinds; ++kind) {
        EXPECT_GT(run.coverage.callbacks[kind], 0) << kCallbackNames[kind];
    }
    EXPECT_GT(run.coverage.thrown, 0);
    EXPECT_GT(run.coverage.sceneLoads, 0);
    EXPECT_GT(run.coverage.staleRefs, 0);
    EXPECT_GT(run.coverage.tweensEnded, 0);
    EXPECT_GT(run.coverage.routinesAtTeardown, 0u);
    EXPECT_GT(run.coverage.objectsAtTeardown, 0u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RuntimeStress, ::testing::Range<std::uint32_t>(1, 9));

TEST(RuntimeStressReplay, TheSameSeedPlaysTheSameCallbacks) {
    // A headless run is only reproducible if nothing in the frame depends on addresses.
    const RunResult first = Play(5);
    const RunResult second = Play(5);
    EXPECT_EQ(first.digest, second.digest);
    EXPECT_EQ(first.coverage.callbacks, second.coverage.callbacks);
    EXPECT_EQ(first.coverage.thrown, second.coverage.thrown);
}

}  // namespace
}  // namespace trainsim::runtime_test
