// A small window over a driving panel shaped like the shipped one (the game's driving controls on
// its sliders and buttons) and a game screen beneath that notes every click reaching it; the
// player's keys, clicks and frames as the window would report them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "gameplay/DrivingControls.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/window/CanvasMapping.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "tests/platform/desktop/SmallWindow.h"

namespace trainsim::desktop::testing {

class BackKeyWatch : public Behaviour {
public:
    void Update() override {
        if (runtime().input().GetBackKeyDown()) {
            ++*seen;
        }
    }
    int* seen = nullptr;  ///< the fixture's count, which outlives the panel
};

class PanelWindow : public ::testing::Test {
protected:
    void SetUp() override {
        OpenSmallWindow(platform, backend, controlsFile);
        ASSERT_FALSE(HasFatalFailure());
        Runtime& rt = platform->runtime();
        // The panel is a canvas over the screen, its controls in a row where the tests' clicks
        // and pictures do not look.
        GameObject& panel = rt.CreateObject("Panel");
        panel.AddComponent<RectTransform>();
        panel.AddComponent<Canvas>().sortingOrder = 20;
        int slot = 0;
        const auto place = [&](const char* name) -> GameObject& {
            GameObject& control = rt.CreateObject(name, &panel);
            auto& rect = control.AddComponent<RectTransform>();
            rect.anchorMin = rect.anchorMax = {0.0f, 0.0f};
            rect.anchoredPosition = {300.0f + 220.0f * static_cast<float>(slot++), 400.0f};
            rect.sizeDelta = {200.0f, 120.0f};
            control.AddComponent<Image>();
            return control;
        };
        throttle = &place("Throttle").AddComponent<Slider>();
        throttle->maxValue = 160.0f;
        brake = &place("Brake").AddComponent<Slider>();
        auto& controls = panel.AddComponent<DrivingControls>();
        controls.throttle = *throttle;
        controls.brake = *brake;
        for (const char* name : {"Lights", "Horn"}) {
            Button& button = place(name).AddComponent<Button>();
            button.onClick.AddListener([this, name] { pressed.push_back(name); });
            (name == std::string("Lights") ? controls.lights : controls.horn) = button;
        }
        // The back key is the game's for one frame: note every frame that sees it.
        auto& back = panel.AddComponent<BackKeyWatch>();
        back.seen = &backKeys;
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
        backend.reset();
        platform.reset();
    }

    void Frames(int count, double seconds = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) {
            platform->Frame(seconds);
        }
    }
    // The backend takes the event at the start of a frame and the game sees it in that frame;
    // a second frame lets whatever it started settle.
    void Send(SDL_Event event) {
        SDL_PushEvent(&event);
        Frames(2);
    }
    void Key(SDL_Keycode key, bool down = true) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = backend->window().id();
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        Send(event);
    }
    // A left click at a point of the reference canvas.
    void ClickAt(glm::vec2 canvasPoint) {
        for (const SDL_Event& event : LeftClickEvents(*backend, canvasPoint)) {
            Send(event);
        }
    }
    // Some frame since the last call saw the back key go down.
    bool BackKeyDown() { return std::exchange(backKeys, 0) > 0; }
    // What was pressed since the last call.
    std::vector<std::string> TakePressed() { return std::exchange(pressed, {}); }

    std::unique_ptr<Platform> platform;
    std::shared_ptr<DesktopBackend> backend;
    Slider* throttle = nullptr;
    Slider* brake = nullptr;
    std::vector<std::string> pressed;
    int backKeys = 0;
    std::filesystem::path controlsFile;  ///< set before SetUp for the player's own bindings
};

}  // namespace trainsim::desktop::testing
