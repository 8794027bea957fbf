// A window the player leaves holds the game as a phone suspends an app: no game time passes
// until the window has its focus back or is restored.
#include <gtest/gtest.h>

#include "platform/runtime/Runtime.h"
#include "tests/platform/desktop/PanelWindow.h"

namespace trainsim::desktop::testing {
namespace {

using DesktopFocus = PanelWindow;

struct Leaving {
    const char* name;
    SDL_WindowEventID away;
    SDL_WindowEventID back;
};

TEST_F(DesktopFocus, NoGameTimePassesWhileTheWindowIsLeft) {
    const Leaving cases[] = {{"focus", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
                             {"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}};
    const auto windowEvent = [&](SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = backend->window().id();
        event.window.event = static_cast<Uint8>(id);
        Send(event);
    };
    Runtime& rt = platform->runtime();
    // The server gives a new window its focus a little after it maps: let that event pass first.
    SDL_Window* window = SDL_GetWindowFromID(backend->window().id());
    for (int i = 0; i < 300 && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) == 0; ++i) {
        Frames(1);
    }
    Frames(2);
    for (const Leaving& leaving : cases) {
        windowEvent(leaving.away);
        const double away = rt.time().time();
        Frames(60);
        EXPECT_TRUE(rt.Held()) << leaving.name;
        EXPECT_DOUBLE_EQ(rt.time().time(), away) << leaving.name;

        windowEvent(leaving.back);
        EXPECT_FALSE(rt.Held()) << leaving.name;
        const double back = rt.time().time();
        Frames(60);
        EXPECT_GT(rt.time().time(), back + 0.5) << leaving.name;
    }
}

}  // namespace
}  // namespace trainsim::desktop::testing
