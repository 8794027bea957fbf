// Keys pressed in the window drive the panel as touches would: W and S move the Throttle slider
// by a tenth of its range, Space, L and H press Brake, Lights and Horn; Escape is the back key.
#include <gtest/gtest.h>

#include "apps/game/Game.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "tests/platform/desktop/RunTrainsim.h"
#include "tests/platform/desktop/SmallWindow.h"

namespace trainsim::desktop::testing {
namespace {

class DesktopKeys : public ::testing::Test {
protected:
    void SetUp() override {
        OpenSmallWindow(platform, shell);
        ASSERT_FALSE(HasFatalFailure());
        PresentEveryFrame(platform->runtime(), shell);
        // A driving panel shaped like the shipped one: controls named as the game names them.
        Runtime& rt = platform->runtime();
        GameObject& panel = rt.CreateObject("GpButtons");
        throttle = &rt.CreateObject("Throttle", &panel).AddComponent<Slider>();
        throttle->maxValue = 160.0f;
        for (const char* name : {"Brake", "Lights", "Horn"}) {
            Button& button = rt.CreateObject(name, &panel).AddComponent<Button>();
            button.onClick.AddListener([this, name] { pressed.push_back(name); });
        }
    }

    void Key(SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = shell->window().id();
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
        platform->runtime().Step(1.0 / 60.0);
        platform->runtime().Step(1.0 / 60.0);
    }

    std::unique_ptr<Platform> platform;
    std::shared_ptr<DesktopShell> shell;
    Slider* throttle = nullptr;
    std::vector<std::string> pressed;
};

TEST_F(DesktopKeys, ThrottleKeysMoveTheSliderATenthOfItsRangeAtATime) {
    const std::pair<SDL_Keycode, float> steps[] = {
        {SDLK_w, 16.0f}, {SDLK_UP, 32.0f}, {SDLK_s, 16.0f}, {SDLK_DOWN, 0.0f}, {SDLK_s, 0.0f}};
    for (const auto& [key, value] : steps) {
        Key(key);
        EXPECT_FLOAT_EQ(throttle->value, value) << SDL_GetKeyName(key);
    }
}

TEST_F(DesktopKeys, SpaceLAndHPressTheirButtons) {
    Key(SDLK_SPACE);
    Key(SDLK_l);
    Key(SDLK_h);
    Key(SDLK_q);  // not bound
    EXPECT_EQ(pressed, (std::vector<std::string>{"Brake", "Lights", "Horn"}));
}

TEST_F(DesktopKeys, EscapeIsTheBackKey) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&event);
    platform->runtime().Step(1.0 / 60.0);  // the shell queues it at the end of this frame
    platform->runtime().Step(1.0 / 60.0);  // and the game sees it in this one
    EXPECT_TRUE(platform->runtime().input().GetBackKeyDown());
}

}  // namespace
}  // namespace trainsim::desktop::testing
