// A game controller drives like the keyboard: the right trigger or the left stick pushed forward
// moves the throttle axis, the left trigger the brake axis; A is the brake action (full on while
// held), X the lights, Y the horn, and B, Back or Start are the back key. Controllers may come and
// go while playing.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <SDL.h>

namespace trainsim::desktop {

struct ControllerCommand {
    enum class Kind { Press, Release, Axis };
    Kind kind = Kind::Press;
    std::string_view name;  ///< the input action, or the axis
    float value = 0.0f;     ///< for Axis: share of the range
    bool operator==(const ControllerCommand&) const = default;
};

class Bindings;

// What a controller's axis or button event asks for, its buttons as `bindings` bind them (the
// defaults when not given); nothing for the rest, and for a stick back at rest, which leaves the
// throttle where the player put it.
std::optional<ControllerCommand> CommandForController(const SDL_Event& event);
std::optional<ControllerCommand> CommandForController(const SDL_Event& event,
                                                      const Bindings& bindings);

// A trigger's axis value (0..32767) as 0..1 past a small dead zone; negative values read as 0.
float TriggerFraction(Sint16 axis);

struct SdlControllerDeleter {
    void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
};

// The controllers plugged in: each is opened when it arrives and closed when it goes.
class ControllerInput {
public:
    // Takes a controller's arrival or removal; false for any other event.
    bool Track(const SDL_Event& event);
    std::size_t connected() const { return open_.size(); }

private:
    std::vector<std::unique_ptr<SDL_GameController, SdlControllerDeleter>> open_;
};

}  // namespace trainsim::desktop
