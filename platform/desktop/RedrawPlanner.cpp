// The rest, the patch and the whole picture, from the fingerprints of two frames in a row.
#include "platform/desktop/RedrawPlanner.h"

#include <algorithm>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace trainsim::desktop {

namespace {

std::optional<PixelRect> Union(const std::optional<PixelRect>& a,
                               const std::optional<PixelRect>& b) {
    if (!a || !b) {
        return a ? a : b;
    }
    return PixelRect{glm::min(a->min, b->min), glm::max(a->max, b->max)};
}

}  // namespace

bool RedrawPlanner::Enlist(Runtime& runtime, bool& otherTweens) {
    const std::size_t before = lively_.size();
    std::erase_if(lively_, [](const Ref<GameObject>& object) { return !object; });
    bool changed = lively_.size() != before;
    otherTweens = false;
    const auto* tweens = runtime.FindService<Tweens>();
    if (tweens == nullptr) {
        return changed;
    }
    for (const Ref<GameObject>& object : tweens->ScalingObjects()) {
        if (!object) {
            continue;
        }
        // A scene object's pixels cannot be found from its rect: it changes the whole picture.
        if (!object->GetComponent<RectTransform>()) {
            otherTweens = true;
            continue;
        }
        if (std::find(lively_.begin(), lively_.end(), object) == lively_.end()) {
            lively_.push_back(object);
            changed = true;
        }
    }
    if (lively_.size() > kMostLively) {
        lively_.clear();
        otherTweens = true;
        changed = true;
    }
    return changed;
}

RedrawPlanner::Plan RedrawPlanner::Choose(Runtime& runtime, const TypeRegistry* types,
                                          std::uint64_t overlays, glm::ivec2 size, bool forced,
                                          const Bounds& bounds) {
    bool otherTweens = false;
    const bool enlisted = Enlist(runtime, otherTweens);
    roots_.clear();
    for (const Ref<GameObject>& object : lively_) {
        roots_.push_back(object.Get());
    }
    SplitFingerprint picture = PictureFingerprint(runtime, types, roots_);
    picture.steady ^= overlays;
    const auto* tweens = runtime.FindService<Tweens>();
    const bool tweening = tweens != nullptr && tweens->ActiveCount() > 0;
    const bool fading = tweens != nullptr && tweens->Fading();
    const bool pointer = !runtime.input().PointerEvents().empty();
    const bool sameSize = size == lastSize_;
    const bool steady = !forced && !enlisted && sameSize && picture.steady == last_.steady;

    const bool still = steady && picture.moving == last_.moving && !tweening && !pointer;
    const bool patchable = !still && steady && kept_ && !otherTweens && !fading && !pointer &&
                           sinceWhole_ + 1 < kLongestPatch;
    Plan plan;
    bool shown = true;  ///< the window shows this frame's picture
    if (still && restedInARow_ + 1 < kLongestRest) {
        plan.redraw = Redraw::Rest;
    } else if (patchable && skipPatch_) {
        // While only they move, every other frame is drawn, as a phone's menu does: the pulse
        // keeps its timing and the window shows it at thirty frames a second.
        plan.redraw = Redraw::Rest;
        shown = false;
    } else if (patchable) {
        const std::optional<PixelRect> now = bounds(roots_);
        const std::optional<PixelRect> damage = Union(now, lastDamage_);
        lastDamage_ = now;
        plan.redraw = damage ? Redraw::Patch : Redraw::Rest;
        if (damage) {
            plan.damage = *damage;
        }
    } else {
        // Now and then a whole picture all the same, for whatever a fingerprint could miss. It
        // is kept only while the rest of the picture stands: in play that changes every frame.
        plan.keep = !lively_.empty() && !otherTweens && sameSize && !enlisted &&
                    picture.steady == last_.steady;
        lastDamage_ = plan.keep ? bounds(roots_) : std::nullopt;
        kept_ = plan.keep;
    }
    skipPatch_ = plan.redraw == Redraw::Patch;
    restedInARow_ = plan.redraw == Redraw::Rest ? restedInARow_ + 1 : 0;
    sinceWhole_ = plan.redraw == Redraw::Whole ? 0 : sinceWhole_ + 1;
    last_.steady = picture.steady;
    if (shown) {
        last_.moving = picture.moving;
    }
    lastSize_ = size;
    return plan;
}

}  // namespace trainsim::desktop
