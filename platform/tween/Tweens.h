// Scale tweens and alpha fades: the button pulses, pop-ins and fade-outs of the game's screens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Service.h"
#include "platform/tween/Fadeable.h"

namespace trainsim {

class Runtime;

// Runs every tween once per frame in the tween phase (after Update, before routines resume).
// A tween started at game time T with length d shows, in each later frame, its value at
// min(1, (now - T) / d) in scaled time, and exactly its target when it reaches 1; then it ends.
// The frame it starts in leaves the start value alone. It ends early, without another value,
// when its object goes inactive or is destroyed, and does not come back on reactivation.
class Tweens : public Service {
public:
    explicit Tweens(Runtime& runtime) : runtime_(&runtime) {}

    // localScale from where it is now to (target, target, target), quartic ease-out. Replaces
    // the scale tween running on `object`, starting from the scale that one reached. Does
    // nothing on an object that is not active (like a routine there, it would never run).
    void ScaleTo(GameObject& object, float target, double seconds);
    // Alpha from where it is now to `alpha`, linear. Replaces the fade running on `target`.
    void FadeAlpha(Fadeable& target, float alpha, double seconds);

    // A scale tween or a fade of one of its components is running on `object`.
    bool IsTweening(const GameObject& object) const;
    std::size_t ActiveCount() const;
    // The objects a scale tween is running on, in start order, and whether any fade is running:
    // what the window may redraw on its own while the rest of the picture stands still.
    std::vector<Ref<GameObject>> ScalingObjects() const;
    bool Fading() const;
    // Ends the scale tween and the fades on `object` where they stand.
    void Cancel(GameObject& object);

    void OnTweens() override;
    void OnObjectDeactivated(GameObject& object) override;

private:
    enum class Kind : std::uint8_t { Scale, Fade };

    struct Tween {
        Kind kind = Kind::Scale;
        bool live = true;
        Ref<GameObject> object;  ///< the scaled object, or the faded component's object
        Ref<Fadeable> fadeable;  ///< for a fade
        glm::vec3 fromScale{1.0f};
        float fromAlpha = 0.0f;
        float to = 0.0f;
        std::int64_t startTicks = 0;
        std::int64_t lengthTicks = 0;
        std::uint64_t startFrame = 0;  ///< the frame that started it shows nothing
    };

    void Begin(Tween tween, const Object& key);
    // Applies this frame's value; false once the tween is over.
    bool Apply(std::size_t index);
    void EndWhere(const GameObject& object);
    void DropEnded();

    Runtime* runtime_;           ///< the runtime owns this service
    std::vector<Tween> tweens_;  ///< in start order; few at a time, so a flat list
    bool applying_ = false;      ///< inside OnTweens: callbacks may start or end tweens
};

// Adds the tween service to `runtime` (or finds the one already there).
Tweens& AddTweens(Runtime& runtime);

// The same calls through the runtime the object lives in; that runtime needs AddTweens first.
void ScaleTo(GameObject& object, float target, double seconds);
void FadeAlpha(Fadeable& target, float alpha, double seconds);
bool IsTweening(const GameObject& object);
void Cancel(GameObject& object);

}  // namespace trainsim
