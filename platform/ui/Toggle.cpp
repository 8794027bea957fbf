// Toggle changes, raised only when it flips.
#include "platform/ui/Toggle.h"

namespace trainsim {

void Toggle::SetIsOn(bool on) {
    if (on == isOn) {
        return;
    }
    isOn = on;
    onValueChanged.Invoke(isOn);
}

}  // namespace trainsim
