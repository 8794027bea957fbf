// Where F12 puts its screenshots: the player's pictures folder as the desktop names it
// ($XDG_PICTURES_DIR, or its line in user-dirs.dirs), else ~/Pictures; then trainsim/ in it.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace trainsim::desktop {

// What the folder is worked out from, as the environment gives it.
struct UserFolders {
    std::string pictures;    ///< $XDG_PICTURES_DIR
    std::string configHome;  ///< $XDG_CONFIG_HOME, which holds user-dirs.dirs
    std::string home;        ///< $HOME
};
UserFolders UserFoldersFromEnvironment();

std::filesystem::path ScreenshotFolder(const UserFolders& folders);

// A name in `folder` no file has yet, after the local time: trainsim-2026-12-24-18-05-09.png,
// then -2, -3 for more in the same second.
std::filesystem::path NewScreenshotFile(const std::filesystem::path& folder,
                                        std::chrono::system_clock::time_point when);

}  // namespace trainsim::desktop
