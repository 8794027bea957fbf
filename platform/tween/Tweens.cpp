// The tween service: starts, replaces, runs and ends scale tweens and fades.
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"

namespace trainsim {

namespace {

// Longer than any game session; keeps the tick count far from overflowing.
constexpr double kLongestSeconds = 1e9;

// Same rounding as WaitForSeconds, so a tween and a wait of one length end in one frame.
// Zero, negative and NaN lengths show the target in the next frame.
std::int64_t LengthTicks(double seconds) {
    if (!(seconds > 0.0)) {
        return 0;
    }
    return Time::ToTicks(std::min(seconds, kLongestSeconds));
}

// Fast at first, settling gently on the target: the pop of a button or a panel.
float EaseOutQuart(double t) {
    const double rest = 1.0 - t;
    return static_cast<float>(1.0 - rest * rest * rest * rest);
}

}  // namespace

void Tweens::ScaleTo(GameObject& object, float target, double seconds) {
    if (object.destroyed() || !object.activeInHierarchy()) {
        return;
    }
    Tween tween;
    tween.kind = Kind::Scale;
    tween.object = Ref<GameObject>(object);
    tween.fromScale = object.transform().localScale;
    tween.to = target;
    tween.lengthTicks = LengthTicks(seconds);
    Begin(std::move(tween), object);
}

void Tweens::FadeAlpha(Fadeable& target, float alpha, double seconds) {
    if (target.destroyed() || !target.gameObject().activeInHierarchy()) {
        return;
    }
    Tween tween;
    tween.kind = Kind::Fade;
    tween.object = Ref<GameObject>(target.gameObject());
    tween.fadeable = Ref<Fadeable>(target);
    tween.fromAlpha = target.GetAlpha();
    tween.to = alpha;
    tween.lengthTicks = LengthTicks(seconds);
    Begin(std::move(tween), target);
}

void Tweens::Begin(Tween tween, const Object& key) {
    const Time& time = runtime_->time();
    tween.startTicks = time.ticks();
    tween.startFrame = time.frameCount();
    for (Tween& running : tweens_) {
        const Object* runningKey = running.kind == Kind::Scale
                                       ? static_cast<const Object*>(running.object.Get())
                                       : static_cast<const Object*>(running.fadeable.Get());
        if (!running.live || running.kind != tween.kind || runningKey != &key) {
            continue;
        }
        if (!applying_) {
            running = std::move(tween);  // reuse the slot: a pulse restarts every few frames
            return;
        }
        // A fade callback started this one: the list must not move under the running pass.
        running.live = false;
        break;
    }
    tweens_.push_back(std::move(tween));
}

bool Tweens::IsTweening(const GameObject& object) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&object](const Tween& tween) {
        return tween.live && tween.object.Get() == &object;
    });
}

std::size_t Tweens::ActiveCount() const {
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                                  [](const Tween& tween) { return tween.live; }));
}

std::vector<Ref<GameObject>> Tweens::ScalingObjects() const {
    std::vector<Ref<GameObject>> objects;
    for (const Tween& tween : tweens_) {
        if (tween.live && tween.kind == Kind::Scale) {
            objects.push_back(tween.object);
        }
    }
    return objects;
}

bool Tweens::Fading() const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [](const Tween& tween) { return tween.live && tween.kind == Kind::Fade; });
}

void Tweens::Cancel(GameObject& object) {
    EndWhere(object);
}

void Tweens::OnObjectDeactivated(GameObject& object) {
    EndWhere(object);
}

void Tweens::EndWhere(const GameObject& object) {
    for (Tween& tween : tweens_) {
        if (tween.object.Get() == &object) {
            tween.live = false;
        }
    }
    if (!applying_) {
        DropEnded();
    }
}

void Tweens::DropEnded() {
    std::erase_if(tweens_, [](const Tween& tween) { return !tween.live; });
}

void Tweens::OnTweens() {
    if (tweens_.empty()) {
        return;
    }
    applying_ = true;
    // Tweens started during this pass began in this frame and show nothing yet.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (tweens_[i].live && !Apply(i)) {
            tweens_[i].live = false;
        }
    }
    applying_ = false;
    DropEnded();
}

bool Tweens::Apply(std::size_t index) {
    const Time& time = runtime_->time();
    Tween& tween = tweens_[index];
    if (tween.startFrame == time.frameCount()) {
        return true;
    }
    GameObject* object = tween.object.Get();
    if (object == nullptr || object->destroyed() || !object->activeInHierarchy()) {
        return false;
    }
    const std::int64_t elapsed = time.ticks() - tween.startTicks;
    const bool done = elapsed >= tween.lengthTicks;
    const double t =
        done ? 1.0 : static_cast<double>(elapsed) / static_cast<double>(tween.lengthTicks);

    if (tween.kind == Kind::Scale) {
        glm::vec3& scale = object->transform().localScale;
        scale = done ? glm::vec3(tween.to)
                     : tween.fromScale + (glm::vec3(tween.to) - tween.fromScale) * EaseOutQuart(t);
        return !done;
    }

    Fadeable* fadeable = tween.fadeable.Get();
    if (fadeable == nullptr || fadeable->destroyed()) {
        return false;
    }
    const float alpha =
        done ? tween.to : tween.fromAlpha + (tween.to - tween.fromAlpha) * static_cast<float>(t);
    // The image's own code runs here and may start or end tweens: `tween` is not used after it.
    bool applied = false;
    runtime_->Guard(*fadeable, "fade", [&] {
        fadeable->SetAlpha(alpha);
        applied = true;
    });
    // A fade that throws would throw every frame: logged once, it ends.
    return applied && !done;
}

Tweens& AddTweens(Runtime& runtime) {
    if (Tweens* existing = runtime.FindService<Tweens>()) {
        return *existing;
    }
    return runtime.AddService(std::make_unique<Tweens>(runtime));
}

void ScaleTo(GameObject& object, float target, double seconds) {
    object.runtime().GetService<Tweens>().ScaleTo(object, target, seconds);
}

void FadeAlpha(Fadeable& target, float alpha, double seconds) {
    target.runtime().GetService<Tweens>().FadeAlpha(target, alpha, seconds);
}

bool IsTweening(const GameObject& object) {
    const Tweens* tweens = object.runtime().FindService<Tweens>();
    return tweens != nullptr && tweens->IsTweening(object);
}

void Cancel(GameObject& object) {
    if (Tweens* tweens = object.runtime().FindService<Tweens>()) {
        tweens->Cancel(object);
    }
}

}  // namespace trainsim
