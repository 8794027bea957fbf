// Chooses what a frame draws: nothing, when the picture on screen is still right; a patch over the
// kept picture, when only UI objects that animate by themselves (a pulsing button) changed; or
// the whole picture. A software renderer spends most of a resting menu's core on its pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/desktop/PictureState.h"
#include "platform/desktop/gl/KeptPicture.h"
#include "platform/runtime/Object.h"

namespace trainsim {
class GameObject;
class Runtime;
class TypeRegistry;
}  // namespace trainsim

namespace trainsim::desktop {

class RedrawPlanner {
public:
    enum class Redraw : std::uint8_t { Rest, Patch, Whole };
    struct Plan {
        Redraw redraw = Redraw::Whole;
        PixelRect damage;   ///< for a patch: where the lively objects lie now or lay before
        bool keep = false;  ///< for a whole picture: keep it, patches may follow
    };
    // Where the graphics at or below some objects lie in the window.
    using Bounds = std::function<std::optional<PixelRect>(std::span<const GameObject* const>)>;

    // `overlays` stands for what the backend draws over the game (a banner, the help); `forced`
    // for a change the runtime cannot see (an exposed window, a screenshot, an ad on screen).
    Plan Choose(Runtime& runtime, const TypeRegistry* types, std::uint64_t overlays,
                glm::ivec2 size, bool forced, const Bounds& bounds);
    // The renderer had no kept picture for the patch, and drew the whole one without keeping it.
    void PatchFailed() {
        kept_ = false;
        sinceWhole_ = 0;
    }
    // The UI objects that animate by themselves, as of the last choice.
    std::span<const GameObject* const> lively() const { return roots_; }

private:
    // Adds the UI objects a scale tween runs on to the lively ones; true when the set changed.
    bool Enlist(Runtime& runtime, bool& otherTweens);

    static constexpr std::uint64_t kLongestRest = 60;    ///< frames, the drawn one included
    static constexpr std::uint64_t kLongestPatch = 600;  ///< frames between whole pictures at most
    static constexpr std::size_t kMostLively = 16;

    std::vector<Ref<GameObject>> lively_;   ///< once pulsing, hashed apart from the rest
    std::vector<const GameObject*> roots_;  ///< the same, alive at the last choice
    SplitFingerprint last_;
    glm::ivec2 lastSize_{0};
    bool kept_ = false;                    ///< the renderer keeps the picture on screen
    std::optional<PixelRect> lastDamage_;  ///< where the lively objects lie in the kept picture
    std::uint64_t restedInARow_ = 0;
    std::uint64_t sinceWhole_ = 0;
    bool skipPatch_ = false;  ///< the last frame was a patch
};

}  // namespace trainsim::desktop
