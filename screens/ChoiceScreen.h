// What the level-complete, level-failed and pause screens share: the panel pops in over the
// level; one press plays the button sound, leaves its choice pending and shrinks the panel
// away; the screen's deactivation then carries the choice out, taking the played level down.
#pragma once

#include <vector>

#include "platform/runtime/Behaviour.h"
#include "platform/ui/Button.h"

namespace trainsim {

class ChoiceScreen : public Behaviour {
public:
    Ref<GameObject> DialougRef;  ///< the panel scaled in and out
    float ScaleSpeed = 0.3f;     ///< seconds of each scale and of the wait after it
    bool isRestart = false;
    bool isHome = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The panel grows to 1 over ScaleSpeed, the screen waits as long, then PoppedIn runs.
    Routine ScrollNow();
    // The panel shrinks to 0 over ScaleSpeed, the screen waits as long and switches itself
    // off: its deactivation carries the pending choice out.
    Routine UnScrollNow();

protected:
    enum class Choice { Resume, Restart, Home, Next };

    // Where one screen's flow parts from the others'.
    struct Flow {
        bool trainHidesOnRestart = false;  ///< hidden at the press, before the panel shrinks
        bool trainHidesOnHome = false;
        bool overlayAfterLevelOnHome = false;  ///< otherwise the loading overlay comes first
    };

    struct Press {
        Ref<Button> button;
        Choice choice;
    };

    explicit ChoiceScreen(Flow flow) : flow_(flow) {}

    // The screen's buttons and the choice each makes; attached at the first activation.
    virtual std::vector<Press> Presses() const = 0;
    // At every activation, once the pop-in has begun (a result screen's credit).
    virtual void Shown() {}
    // Once the panel has popped in (a result screen's count-up).
    virtual void PoppedIn() {}
    // The flag a choice leaves for the deactivation; Resume leaves none.
    virtual bool* Pending(Choice choice);
    // After the teardown of a pending Next.
    virtual void PlayNextLevel() {}

private:
    void Choose(Choice choice);
    void CarryOut(Choice choice);

    Flow flow_;
    bool taken_ = false;  ///< a choice is under way until the screen has gone: one per showing
    bool attached_ = false;
};

}  // namespace trainsim
