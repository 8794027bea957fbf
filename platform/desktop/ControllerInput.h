// A game controller drives like the keyboard: the right trigger or left stick sets the
// throttle, A brakes, X the lights, Y the horn, B is the back key.
#pragma once

#include <memory>

#include <SDL.h>

namespace trainsim {
class Runtime;
}

namespace trainsim::desktop {

struct SdlControllerDeleter {
    void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
};

class ControllerInput {
public:
    // Takes the controller events it knows; false for anything else.
    bool Handle(const SDL_Event& event, Runtime& runtime);

private:
    std::unique_ptr<SDL_GameController, SdlControllerDeleter> controller_;
};

// An axis value of -32768..32767 as 0..1 past a small dead zone.
float TriggerFraction(Sint16 axis);

}  // namespace trainsim::desktop
