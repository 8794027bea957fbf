// A small window over a driving panel shaped like the shipped one (its controls named as the game
// names them) and a game screen beneath that notes every click reaching it; the player's keys,
// clicks and frames as the window would report them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/Platform.h"
#include "platform/desktop/CanvasMapping.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "tests/platform/desktop/SmallWindow.h"

namespace trainsim::desktop::testing {

class PanelWindow : public ::testing::Test {
protected:
    void SetUp() override {
        OpenSmallWindow(platform, shell);
        ASSERT_FALSE(HasFatalFailure());
        PresentEveryFrame(platform->runtime(), shell);
        Runtime& rt = platform->runtime();
        GameObject& panel = rt.CreateObject("GpButtons");
        throttle = &rt.CreateObject("Throttle", &panel).AddComponent<Slider>();
        throttle->maxValue = 160.0f;
        brake = &rt.CreateObject("Brake", &panel).AddComponent<Slider>();
        for (const char* name : {"Lights", "Horn"}) {
            Button& button = rt.CreateObject(name, &panel).AddComponent<Button>();
            button.onClick.AddListener([this, name] { pressed.push_back(name); });
        }
        // The whole screen is one button: a click that gets past the overlays presses it.
        GameObject& screen = rt.CreateObject("Screen");
        screen.AddComponent<RectTransform>();
        screen.AddComponent<Canvas>();
        GameObject& backdrop = rt.CreateObject("Backdrop", &screen);
        auto& rect = backdrop.AddComponent<RectTransform>();
        rect.anchorMin = {0.0f, 0.0f};
        rect.anchorMax = {1.0f, 1.0f};
        rect.sizeDelta = {0.0f, 0.0f};
        backdrop.AddComponent<Image>();
        backdrop.AddComponent<Button>().onClick.AddListener(
            [this] { pressed.push_back("Backdrop"); });
    }
    void TearDown() override {
        shell.reset();
        platform.reset();
    }

    void Frames(int count, double seconds = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) {
            platform->runtime().Step(seconds);
        }
    }
    // The shell takes the event at the end of the first frame; the game sees it in the second.
    void Send(SDL_Event event) {
        SDL_PushEvent(&event);
        Frames(2);
    }
    void Key(SDL_Keycode key, bool down = true) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = shell->window().id();
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        Send(event);
    }
    // A left click at a point of the reference canvas.
    void ClickAt(glm::vec2 canvasPoint) {
        for (const SDL_Event& event : LeftClickEvents(*shell, canvasPoint)) {
            Send(event);
        }
    }
    bool BackKeyDown() { return platform->runtime().input().GetBackKeyDown(); }
    // What was pressed since the last call.
    std::vector<std::string> TakePressed() { return std::exchange(pressed, {}); }

    std::unique_ptr<Platform> platform;
    std::shared_ptr<DesktopShell> shell;
    Slider* throttle = nullptr;
    Slider* brake = nullptr;
    std::vector<std::string> pressed;
};

}  // namespace trainsim::desktop::testing
