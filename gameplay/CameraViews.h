// The player's choice of view on the level camera: the camera action steps chase, cab (the
// driver's eye in the front of the locomotive), side, and back to chase. Each attempt's train is
// jumped to at once in the view in use, so a start or a restart never shows the camera swinging
// in from where the last attempt left it. The action only works while the player could reach the
// driving panel: not under the objective popup, a result or pause screen, a native dialog or a
// full-screen ad.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/camera/FollowCamera.h"
#include "platform/runtime/Behaviour.h"

namespace trainsim {

class CameraViews : public Behaviour {
public:
    enum class View : std::uint8_t { chase, cab, side };

    FollowView chase;
    FollowView cab;
    FollowView side;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    View Current() const { return current_; }
    // The next view in the cycle, taken at once.
    void Cycle();

    static std::string_view NameOf(View view);

private:
    const FollowView& Settings(View view) const;
    void Apply();
    bool PanelReachable() const;

    Ref<FollowCamera> follow_;
    Ref<GameObject> followed_;  ///< the train the view was last put on
    View current_ = View::chase;
};

}  // namespace trainsim
