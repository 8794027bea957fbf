// The shipped game's platform with a small window on it, for the tests that draw pictures.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "apps/game/Game.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/window/CanvasMapping.h"
#include "tests/platform/desktop/DisplaySync.h"

namespace trainsim::desktop::testing {

// Sets up what a picture test needs: a platform made from the game's assets, a window opened on
// its runtime, and that window's backend attached to the platform. Results go out through the
// reference parameters, because the ASSERT macros only work in functions returning void. A failed
// ASSERT leaves just the helper, so a caller has to check for a fatal failure before using the
// backend. Once a window is open, clicks can be made for it from canvas points and passed on as
// SDL events.
inline void OpenSmallWindow(std::unique_ptr<Platform>& platform,
                            std::shared_ptr<DesktopBackend>& backend,
                            const std::filesystem::path& controlsFile = {},
                            bool restWhenStill = false) {
    PlatformOptions options;
    options.assetsDir = TRAINSIM_ASSETS_DIR;
    options.registerGameTypes = RegisterGameTypes;
    std::vector<std::string> problems;
    platform = Platform::Create(options, problems);
    ASSERT_TRUE(problems.empty());
    DesktopOptions desktopOptions;
    desktopOptions.window.width = 320;
    desktopOptions.window.height = 180;
    desktopOptions.controlsFile = controlsFile;
    desktopOptions.restWhenStill = restWhenStill;
    Result<std::shared_ptr<DesktopBackend>> opened =
        DesktopBackend::Open(platform->runtime(), desktopOptions);
    ASSERT_TRUE(opened) << opened.error();
    backend = std::move(opened).value();
    platform->UseBackend(backend);
    WaitForTheDisplay(*backend);
}

// The shipped game bound to a platform, with a 640x360 window at quality preset 3, for the
// pictures of a level.
inline void OpenGameWindow(std::unique_ptr<Platform>& platform, std::unique_ptr<GameSession>& game,
                           std::shared_ptr<DesktopBackend>& backend) {
    PlatformOptions options;
    options.assetsDir = TRAINSIM_ASSETS_DIR;
    options.registerGameTypes = RegisterGameTypes;
    std::vector<std::string> problems;
    platform = Platform::Create(options, problems);
    ASSERT_TRUE(problems.empty());
    // The session refers to the platform made just above, so the platform has to come first, and a
    // caller should let go of the session before it.
    game = std::make_unique<GameSession>(*platform);
    Runtime& runtime = platform->runtime();
    // Set before the backend opens on this runtime, so level 3 is already in place when the window
    // is made.
    runtime.application().SetQualityLevel(3);
    DesktopOptions desktopOptions;
    desktopOptions.window.width = 640;
    desktopOptions.window.height = 360;
    Result<std::shared_ptr<DesktopBackend>> opened = DesktopBackend::Open(runtime, desktopOptions);
    ASSERT_TRUE(opened) << opened.error();
    backend = std::move(opened).value();
    platform->UseBackend(backend);
}

// A left click at a point of the reference canvas, as the window would report it.
inline std::array<SDL_Event, 2> LeftClickEvents(DesktopBackend& backend, glm::vec2 canvasPoint) {
    // The fit is worked out from the window's present drawable size, so events made before a
    // resize would point at the wrong spot afterwards.
    const glm::vec2 p =
        CanvasMapping::Fit(glm::vec2(backend.window().DrawableSize())).ToWindow(canvasPoint);
    std::array<SDL_Event, 2> events{};
    for (std::size_t i = 0; i < events.size(); ++i) {
        SDL_Event& event = events[i];
        // The press comes first and the release second, both at the same point, which together
        // make one click.
        const bool down = i == 0;
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = backend.window().id();
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        // SDL's button events carry whole numbers, so the fraction is dropped: 100.8 becomes 100.
        event.button.x = static_cast<Sint32>(p.x);
        event.button.y = static_cast<Sint32>(p.y);
    }
    return events;
}

}  // namespace trainsim::desktop::testing
