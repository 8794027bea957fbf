// The runtime: owns every object, runs the frame, and holds the services the game calls.
//
// Frame order (Step):
//   1. time advances by the scaled, clamped frame time
//   2. Start for every component that is due, in creation order
//   3. physics: whole fixed steps of 0.02 s (at most 8): FixedUpdate, then the services'
//      fixed step (trains move, trigger reports)
//   4. input: posted main-thread work runs, input is latched, the UI takes pointer events
//   5. Update
//   6. tweens and fades
//   7. routines whose wait has ended resume, in the order they began waiting
//   8. LateUpdate
//   9. objects marked by Destroy go, children first; a requested scene load happens, and what
//      its unloading and loading mark goes too
//  10. end-of-frame services (the settings store's own writes)
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/Analytics.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Behaviour.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/RoutineScheduler.h"
#include "platform/runtime/Service.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Trace.h"

namespace trainsim {

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // One frame of `realSeconds` (clamped to 1/3 s, then scaled).
    void Step(double realSeconds);

    Time& time() { return time_; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    Log& log() { return log_; }
    Trace& trace() { return trace_; }
    Application& application() { return application_; }
    Analytics& analytics() { return analytics_; }
    RoutineScheduler& routines() { return routines_; }

    // ----- objects
    // A new active root object (or child of `parent`), awake at once.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // A new object that is not yet in the scene: fill it, then Adopt it.
    std::unique_ptr<GameObject> NewDetachedObject(std::string name);
    GameObject& AddDetachedChild(GameObject& parent, std::unique_ptr<GameObject> child);
    // Puts a detached tree into the scene (under `parent`, or as a root) and activates it.
    GameObject& Adopt(std::unique_ptr<GameObject> root, GameObject* parent = nullptr);

    // Marks the object; it goes at the end of the frame.
    void Destroy(GameObject& object);
    void DontDestroyOnLoad(GameObject& object);
    // Requests scene `index`; it replaces the current scene at the end of this frame.
    void LoadScene(int index);
    using SceneLoader = std::function<void(Runtime&, int index)>;
    void SetSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
    int SceneIndex() const { return sceneIndex_; }

    std::vector<Ref<GameObject>> RootObjects() const;
    // Every live object in scene order (depth first).
    void ForEachObject(const std::function<void(GameObject&)>& visit) const;
    // A path of names from a root ("Game/Menu/Play"), or a bare name; active objects first.
    Ref<GameObject> Find(std::string_view pathOrName) const;
    std::size_t ObjectCount() const;

    // ----- services
    // One service of each type; adding a second is a programming error.
    template <class T>
    T& AddService(std::unique_ptr<T> service) {
        if (serviceIndex_.contains(std::type_index(typeid(T)))) {
            throw std::logic_error("the runtime already has a service " + NameOfType(typeid(T)));
        }
        T& ref = *service;
        serviceIndex_[std::type_index(typeid(T))] = service.get();
        services_.push_back(std::move(service));
        return ref;
    }
    template <class T>
    T* FindService() const {
        auto it = serviceIndex_.find(std::type_index(typeid(T)));
        return it == serviceIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T>
    T& GetService() const {
        if (T* service = FindService<T>()) {
            return *service;
        }
        throw MissingObjectError("the runtime has no service " + NameOfType(typeid(T)));
    }
    // The app left (focus lost, minimised) and came back. While it is away the game is held as
    // a phone suspends an app: no game time passes; services hear OnSuspend (settings written).
    void Suspend();
    void Resume();
    // While anything holds the game (a full-screen ad over it), frames still run but no game
    // time passes: physics, countdowns and waits stand still and sounds pause. `holder` names
    // who holds it; the game goes on once no holder is left.
    void Hold(std::string_view holder, bool held);
    bool Held() const { return !holders_.empty(); }
    void Quit();

    // Thread-safe: `work` runs on the main thread at the start of the next input phase.
    void Post(std::function<void()> work);

    // Runs `work` for `component`; an exception is logged as an error naming the object path
    // and the component, and the frame goes on.
    template <class F>
    void Guard(Behaviour& component, std::string_view what, F&& work) noexcept {
        try {
            work();
        } catch (const std::exception& e) {
            ReportError(component, what, e.what());
        } catch (...) {
            ReportError(component, what, "unknown exception");
        }
    }
    void ReportError(Behaviour& component, std::string_view what,
                     std::string_view message) noexcept;

private:
    friend class GameObject;
    friend class Behaviour;

    void RegisterComponent(Behaviour& component);
    void PropagateActivation(GameObject& top, bool active);
    void EnableComponent(Behaviour& component);
    void DisableComponent(Behaviour& component);
    void QueueStart(Behaviour& component);
    void ClearBuilding(GameObject& object);
    // Takes the components of `object`, about to be freed, out of the frame lists.
    void ForgetComponents(const GameObject& object);

    void RunStartPhase();
    void RunPhysics(std::int64_t dtTicks);
    template <class F>
    void ForEachService(const char* what, F&& call);
    template <class F>
    void ForEachCallback(std::vector<Behaviour*>& list, const char* what, F&& call);
    void RunDestroyPhase();
    void DestroyNow(GameObject& object);
    static void CollectActivation(GameObject& object, bool active,
                                  std::vector<Ref<GameObject>>& changed);
    static void MarkDestroyed(GameObject& object, std::vector<GameObject*>& postOrder);
    void DrainPosted();

    Time time_;
    std::set<std::string, std::less<>> holders_;
    Random random_;
    Input input_;
    Log log_;
    Trace trace_;
    Application application_;
    Analytics analytics_;
    RoutineScheduler routines_;

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::uint64_t nextCreationIndex_ = 1;
    std::vector<Behaviour*> fixedUpdates_;  ///< creation order; not owning (objects own components)
    std::vector<Behaviour*> updates_;
    std::vector<Behaviour*> lateUpdates_;
    std::vector<Behaviour*> startQueue_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::int64_t physicsAccumulator_ = 0;

    int pendingScene_ = -1;
    int sceneIndex_ = -1;
    SceneLoader sceneLoader_;

    std::vector<std::unique_ptr<Service>> services_;
    std::unordered_map<std::type_index, Service*> serviceIndex_;

    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
};

}  // namespace trainsim
