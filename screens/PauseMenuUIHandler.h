// The pause screen: pops in over a level that goes on behind it; Resume closes it, Restart and
// Home are carried out as it goes.
#pragma once

#include "platform/ui/Button.h"
#include "screens/ChoiceScreen.h"

namespace trainsim {

class PauseMenuUIHandler : public ChoiceScreen {
public:
    Ref<Button> ResumeBtn;
    Ref<Button> RestartBtn;
    Ref<Button> HomeBtn;

    // No train hides at a press: it goes with the level's teardown.
    PauseMenuUIHandler() : ChoiceScreen({}) {}

protected:
    std::vector<Press> Presses() const override {
        return {
            {ResumeBtn, Choice::Resume}, {RestartBtn, Choice::Restart}, {HomeBtn, Choice::Home}};
    }
};

}  // namespace trainsim
