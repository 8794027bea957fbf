// Shows a mark (a padlock) on a control for as long as the control cannot be used, and hides it
// the moment the control opens up; the control itself decides nothing here.
#pragma once

#include "platform/runtime/Behaviour.h"
#include "platform/ui/Selectable.h"

namespace trainsim {

class LockedMark : public Behaviour {
public:
    Ref<Selectable> control;
    Ref<GameObject> mark;

    void OnEnable() override { Refresh(); }
    // Late, so that a control opened during the frame loses its mark before the frame is drawn.
    void LateUpdate() override { Refresh(); }
    void Refresh();
};

}  // namespace trainsim
