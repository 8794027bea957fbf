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
        Frames(2);  // the backend opens it

        // Each move in turn, and where it leaves its slider.
        struct Move {
            int axis;    // an SDL_GameControllerAxis, or -1 for the A button
            int value;   // the axis position, or 1/0 for A held/let go
            bool brake;  // the slider it moves: the brake, else the throttle
            float expected;
            const char* why;
        };
        for (const Move& m : {
                 Move{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX, false, 160.0f,
                      "a full pull of the right trigger"},
                 Move{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN, false, 0.0f,
                      "the right trigger let go"},
                 Move{SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MIN, false, 160.0f,
                      "the stick pushed forward"},
                 Move{SDL_CONTROLLER_AXIS_LEFTY, 0, false, 160.0f,
                      "the stick back at rest keeps the throttle"},
                 Move{SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MAX, true, 1.0f,
                      "a full pull of the left trigger"},
                 Move{SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN, true, 0.0f,
                      "the left trigger let go"},
                 Move{-1, 1, true, 1.0f, "A held"},
                 Move{-1, 0, true, 0.0f, "A let go"},
             }) {
            if (m.axis < 0) {
                pad.Button(SDL_CONTROLLER_BUTTON_A, m.value != 0);
            } else {
                pad.Axis(static_cast<SDL_GameControllerAxis>(m.axis), static_cast<Sint16>(m.value));
            }
            Frames(2);
            EXPECT_FLOAT_EQ((m.brake ? brake : throttle)->value, m.expected) << m.why;
        }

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
