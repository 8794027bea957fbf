// The tick on the train screen: shown while the train on show is the one the player drives.
#pragma once

#include "menus/CharacterSelectionUIHandler.h"
#include "platform/runtime/Behaviour.h"

namespace trainsim {

class ChosenTrainMark : public Behaviour {
public:
    Ref<CharacterSelectionUIHandler> Screen;
    Ref<GameObject> Mark;

    void OnEnable() override { Refresh(); }
    // Late, after a click on Select or an arrow has changed the train on show.
    void LateUpdate() override { Refresh(); }
    void Refresh();
};

}  // namespace trainsim
