// Keys pressed in the window become the actions that drive the panel as touches would: W and S
// move the Throttle slider by a tenth of its range, Space holds the Brake slider on, L and H press
// Lights and Horn; Escape is the back key.
#include <gtest/gtest.h>

#include "tests/platform/desktop/PanelWindow.h"

namespace trainsim::desktop::testing {
namespace {

using DesktopKeys = PanelWindow;

TEST_F(DesktopKeys, ThrottleKeysMoveTheSliderATenthOfItsRangeAtATime) {
    const std::pair<SDL_Keycode, float> steps[] = {
        {SDLK_w, 16.0f}, {SDLK_UP, 32.0f}, {SDLK_s, 16.0f}, {SDLK_DOWN, 0.0f}, {SDLK_s, 0.0f}};
    for (const auto& [key, value] : steps) {
        Key(key);
        EXPECT_FLOAT_EQ(throttle->value, value) << SDL_GetKeyName(key);
    }
}

TEST_F(DesktopKeys, SpaceHoldsTheBrakeOnAndLAndHPressTheirButtons) {
    Key(SDLK_SPACE);
    EXPECT_FLOAT_EQ(brake->value, brake->maxValue);
    Key(SDLK_SPACE, false);
    EXPECT_FLOAT_EQ(brake->value, brake->minValue);
    Key(SDLK_l);
    Key(SDLK_h);
    Key(SDLK_q);  // not bound
    EXPECT_EQ(pressed, (std::vector<std::string>{"Lights", "Horn"}));
}

TEST_F(DesktopKeys, EscapeIsTheBackKey) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&event);
    platform->Frame(1.0 / 60.0);  // the backend takes it before the step, the game sees it in it
    EXPECT_TRUE(platform->runtime().input().GetBackKeyDown());
    platform->Frame(1.0 / 60.0);
    EXPECT_FALSE(platform->runtime().input().GetBackKeyDown()) << "a press lasts one frame";
}

TEST_F(DesktopKeys, AHeldThrottleKeyKeepsMovingTheLeverAndOtherKeysPressOnce) {
    // The keyboard's auto-repeat, as the window reports it.
    const auto repeat = [&](SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = backend->window().id();
        event.key.state = SDL_PRESSED;
        event.key.repeat = 1;
        event.key.keysym.sym = key;
        Send(event);
    };
    Key(SDLK_w);
    repeat(SDLK_w);
    repeat(SDLK_w);
    EXPECT_FLOAT_EQ(throttle->value, 48.0f);
    Key(SDLK_w, false);
    Key(SDLK_h);
    repeat(SDLK_h);
    EXPECT_EQ(TakePressed(), (std::vector<std::string>{"Horn"}));
}

}  // namespace
}  // namespace trainsim::desktop::testing
