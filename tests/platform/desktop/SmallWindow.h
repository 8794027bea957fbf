// The shipped game's platform with a small window on it, for the tests that draw pictures.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/game/Game.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopShell.h"

namespace trainsim::desktop::testing {

inline void OpenSmallWindow(std::unique_ptr<Platform>& platform,
                            std::shared_ptr<DesktopShell>& shell) {
    PlatformOptions options;
    options.assetsDir = TRAINSIM_ASSETS_DIR;
    options.registerGameTypes = RegisterGameTypes;
    std::vector<std::string> problems;
    platform = Platform::Create(options, problems);
    ASSERT_TRUE(problems.empty());
    ShellOptions shellOptions;
    shellOptions.window.width = 320;
    shellOptions.window.height = 180;
    std::string error;
    shell = DesktopShell::Open(platform->runtime(), shellOptions, error);
    ASSERT_TRUE(shell) << error;
}

}  // namespace trainsim::desktop::testing
