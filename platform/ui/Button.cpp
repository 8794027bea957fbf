// A button press: onClick, only while the button takes input.
#include "platform/ui/Button.h"

namespace trainsim {

void Button::Press() {
    if (IsInteractable()) {
        onClick.Invoke();
    }
}

}  // namespace trainsim
