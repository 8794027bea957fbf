// The input action or axis each stick, trigger and button of a game controller stands for, and
// what it leaves alone: a stick back at rest, buttons the game does not use, other devices.
#include <gtest/gtest.h>

#include <optional>

#include "platform/desktop/window/ControllerInput.h"
#include "platform/runtime/Input.h"

namespace trainsim::desktop {
namespace {

using Kind = ControllerCommand::Kind;

// Feeds hand-built SDL events to CommandForController and checks the command that comes back, or
// that none does. Axis and Button fill in the type and a few fields of a zeroed event, so the
// tests open no device. An axis command carries a share of the range from 0 to 1, which Moved
// builds for the comparison, while a button gives Press or Release with an action's name.
// TriggerFraction, which turns a raw trigger position into such a share, is checked by itself at
// the end.
SDL_Event Axis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.axis = static_cast<Uint8>(axis);
    event.caxis.value = value;
    return event;
}

SDL_Event Button(SDL_GameControllerButton button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.button = static_cast<Uint8>(button);
    event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

ControllerCommand Moved(std::string_view name, float share) {
    return {Kind::Axis, name, share};
}

TEST(ControllerMapping, TriggersAndTheStickMoveTheThrottleAndTheBrakeAxes) {
    // SDL reports a stick pushed forward as negative, so -32768 is full throttle. A trigger back
    // at 0 still gives a command, with the value 0, or the axis would stay where the last pull
    // left it.
    const std::pair<SDL_Event, ControllerCommand> cases[] = {
        {Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), Moved(axis::kThrottle, 1.0f)},
        {Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0), Moved(axis::kThrottle, 0.0f)},
        {Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767), Moved(axis::kBrake, 1.0f)},
        {Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0), Moved(axis::kBrake, 0.0f)},
        {Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768), Moved(axis::kThrottle, 1.0f)},  // forward
    };
    for (const auto& [event, command] : cases) {
        const auto got = CommandForController(event);
        ASSERT_TRUE(got.has_value()) << event.type;
        EXPECT_EQ(*got, command) << event.type;
    }
    // Half a pull is about half the range, whichever control gives it.
    for (const SDL_Event& half :
         {Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16384),
          Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16384), Axis(SDL_CONTROLLER_AXIS_LEFTY, -16384)}) {
        const auto got = CommandForController(half);
        ASSERT_TRUE(got.has_value());
        // The tolerance leaves room for a dead zone: one of 2000, for example, gives (16384 -
        // 2000) / (32767 - 2000), about 0.47.
        EXPECT_NEAR(got->value, 0.5f, 0.05f);
    }
}

TEST(ControllerMapping, ButtonsPressAndLetGoTheBrakeTheLightsTheHornAndTheBackKey) {
    const std::pair<SDL_GameControllerButton, std::string_view> cases[] = {
        {SDL_CONTROLLER_BUTTON_A, action::kBrake},   {SDL_CONTROLLER_BUTTON_X, action::kLights},
        {SDL_CONTROLLER_BUTTON_Y, action::kHorn},    {SDL_CONTROLLER_BUTTON_B, action::kBack},
        {SDL_CONTROLLER_BUTTON_BACK, action::kBack}, {SDL_CONTROLLER_BUTTON_START, action::kBack},
    };
    for (const auto& [button, name] : cases) {
        const auto down = CommandForController(Button(button, true));
        ASSERT_TRUE(down.has_value()) << button;
        EXPECT_EQ(*down, (ControllerCommand{Kind::Press, name})) << button;
        // Letting go needs a command of its own under the same name, since a press alone would
        // leave the action held.
        const auto up = CommandForController(Button(button, false));
        ASSERT_TRUE(up.has_value()) << button;
        EXPECT_EQ(*up, (ControllerCommand{Kind::Release, name})) << button;
    }
}

TEST(ControllerMapping, AStickAtRestOrPulledBackAndUnusedControlsAskForNothing) {
    // The stick springs back whenever it is let go, so a command of 0 at rest would shut the
    // throttle. That is why it differs from a trigger, whose 0 counts.
    const SDL_Event nothing[] = {
        Axis(SDL_CONTROLLER_AXIS_LEFTY, 0),      // sprang back: the throttle stays put
        Axis(SDL_CONTROLLER_AXIS_LEFTY, -1500),  // inside the dead zone
        Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767),  // pulled back
        Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767),
        Axis(SDL_CONTROLLER_AXIS_RIGHTY, -32768),
        Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true),
        Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true),
    };
    for (const SDL_Event& event : nothing) {
        EXPECT_FALSE(CommandForController(event).has_value())
            << event.type << " " << event.caxis.value;
    }
    // SDL_Event is a union, so its type must decide before any controller field is read from it.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    EXPECT_FALSE(CommandForController(key).has_value());
}

TEST(ControllerMapping, ATriggerInsideItsDeadZoneIsAtRest) {
    EXPECT_FLOAT_EQ(TriggerFraction(2000), 0.0f);
    EXPECT_GT(TriggerFraction(3500), 0.0f);
    // The share is counted from the edge of the dead zone: a plain 3500 / 32767 would be about
    // 0.11 and fail here.
    EXPECT_LT(TriggerFraction(3500), 0.05f) << "past the dead zone the range starts from nothing";
}

}  // namespace
}  // namespace trainsim::desktop
