// A game controller plugged into the running game drives the panel through the same controls the
// keys use: its triggers and stick move the Throttle and Brake sliders, its buttons press Lights
// and Horn and the back key. Unplugged and plugged in again while playing, it drives on.
#include <gtest/gtest.h>

#include <SDL.h>

#include "tests/platform/desktop/PanelWindow.h"

namespace trainsim::desktop::testing {
namespace {

// A controller that is not there: SDL's virtual joystick, with a controller's axes and buttons.
class VirtualController {
public:
    VirtualController() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "trainsim test pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        joystick_ = index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr;
        if (joystick_ != nullptr) {
            // Triggers rest at the bottom of the joystick's range.
            for (const auto trigger :
                 {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT}) {
                SDL_JoystickSetVirtualAxis(joystick_, trigger, SDL_JOYSTICK_AXIS_MIN);
            }
        }
    }
    ~VirtualController() { Unplug(); }
    VirtualController(const VirtualController&) = delete;
    VirtualController& operator=(const VirtualController&) = delete;

    bool plugged() const { return joystick_ != nullptr; }
    std::string error() const { return SDL_GetError(); }
    void Axis(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick_, axis, value);
    }
    void Button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
    void Unplug() {
        if (joystick_ != nullptr) {
            SDL_JoystickClose(joystick_);
            joystick_ = nullptr;
            SDL_JoystickDetachVirtual(index_);
        }
    }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

class DesktopController : public PanelWindow {
protected:
    // A press and release, a frame apart, as a thumb would.
    void Tap(VirtualController& pad, SDL_GameControllerButton button) {
        pad.Button(button, true);
        Frames(2);
        pad.Button(button, false);
        Frames(2);
    }
};

TEST_F(DesktopController, AControllerDrivesThePanelAndDrivesOnAfterItIsPluggedInAgain) {
    for (int plugging = 0; plugging < 2; ++plugging) {
        SCOPED_TRACE(plugging == 0 ? "first plugged in" : "plugged in again");
        VirtualController pad;
        ASSERT_TRUE(pad.plugged()) << pad.error();
        Frames(2);  // the shell opens it

        pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX);
        Frames(2);
        EXPECT_FLOAT_EQ(throttle->value, 160.0f) << "a full pull of the right trigger";
        pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
        Frames(2);
        EXPECT_FLOAT_EQ(throttle->value, 0.0f) << "the right trigger let go";

        pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MIN);
        Frames(2);
        EXPECT_FLOAT_EQ(throttle->value, 160.0f) << "the stick pushed forward";
        pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
        Frames(2);
        EXPECT_FLOAT_EQ(throttle->value, 160.0f) << "the stick back at rest keeps the throttle";

        pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MAX);
        Frames(2);
        EXPECT_FLOAT_EQ(brake->value, 1.0f) << "a full pull of the left trigger";
        pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
        Frames(2);
        EXPECT_FLOAT_EQ(brake->value, 0.0f);
        pad.Button(SDL_CONTROLLER_BUTTON_A, true);
        Frames(2);
        EXPECT_FLOAT_EQ(brake->value, 1.0f) << "A held";
        pad.Button(SDL_CONTROLLER_BUTTON_A, false);
        Frames(2);
        EXPECT_FLOAT_EQ(brake->value, 0.0f) << "A let go";

        Tap(pad, SDL_CONTROLLER_BUTTON_X);
        Tap(pad, SDL_CONTROLLER_BUTTON_Y);
        Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);  // not used
        EXPECT_EQ(TakePressed(), (std::vector<std::string>{"Lights", "Horn"}));
        pad.Button(SDL_CONTROLLER_BUTTON_B, true);
        Frames(2);
        EXPECT_TRUE(BackKeyDown()) << "B";
        pad.Button(SDL_CONTROLLER_BUTTON_B, false);

        pad.Unplug();
        Frames(3);  // the game plays on without it
        throttle->SetValue(0.0f);
    }
}

}  // namespace
}  // namespace trainsim::desktop::testing
