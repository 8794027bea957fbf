// The game's message box: a heading, a message and OK on a panel that pops in and shrinks
// away. OK on a level objective hands the labels to the level and starts its countdown.
#pragma once

#include <string>

#include "core/DialogPopup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace trainsim {

class DialougPopupHandler : public DialogPopup {
public:
    Ref<GameObject> DialougRef;  ///< the panel scaled in and out
    Ref<Text> HeadingText;
    Ref<Text> MessageText;
    Ref<Button> OkBtn;
    float ScaleSpeed = 0.3f;  ///< seconds of the scale-in, the scale-out and the wait after it

    void Awake() override;
    void OnDisable() override;

    void DialougPopInit(const std::string& Heading, const std::string& Message) override;
    Routine ScaleDown();

private:
    void Ok();
};

}  // namespace trainsim
