// The pause screen: pops in over a level that goes on behind it; Resume closes it, Restart and
// Home are carried out as it goes.
#pragma once

#include "platform/runtime/Behaviour.h"
#include "platform/ui/Button.h"
#include "screens/ScreenParts.h"

namespace trainsim {

class PauseMenuUIHandler : public Behaviour {
public:
    Ref<GameObject> DialougRef;
    Ref<Button> ResumeBtn;
    Ref<Button> RestartBtn;
    Ref<Button> HomeBtn;
    float ScaleSpeed = 0.3f;
    bool isRestart = false;
    bool isHome = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    Routine ScrollNow();
    Routine UnScrollNow();

private:
    void Resume();
    void Restart();
    void Home();

    ChoiceLatch choice_;  ///< a choice is under way until the screen has gone
    bool attached_ = false;
};

}  // namespace trainsim
