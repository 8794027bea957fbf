// An on/off switch (sound, music, vibration): a click flips it.
#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace trainsim {

class Toggle : public Selectable {
public:
    bool isOn = false;
    UiEvent<bool> onValueChanged;

    // Raise onValueChanged only on a change.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn = on; }

    void OnPointerClick() override { SetIsOn(!isOn); }
};

}  // namespace trainsim
