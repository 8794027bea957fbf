/*
 * Works out where a screenshot goes and what it is called. The environment is read once into a
 * UserFolders, and the folder is then chosen from that value alone, apart from a look into
 * user-dirs.dirs. The file name is made from the local time and checked against the disk. Nothing
 * here creates a folder or a file.
 */
#include "platform/desktop/window/PicturesFolder.h"

#include <cstdlib>
#include <ctime>
#include <fstream>

namespace trainsim::desktop {

namespace {

// An unset variable and an empty one read the same, since a std::string cannot be built from null.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? "" : value;
}

// XDG_PICTURES_DIR="$HOME/Bilder" in user-dirs.dirs, with $HOME put in; empty when not there.
std::string FromUserDirs(const UserFolders& folders) {
    const std::filesystem::path config = !folders.configHome.empty()
                                             ? std::filesystem::path(folders.configHome)
                                             : std::filesystem::path(folders.home) / ".config";
    // A file that does not open makes the first getline fail, which ends in the empty string
    // below.
    std::ifstream in(config / "user-dirs.dirs");
    std::string line;
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        // The key has to start the line, so a commented-out entry is passed over; the first match
        // is the answer.
        if (!line.starts_with(kKey)) {
            continue;
        }
        std::string value = line.substr(kKey.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        // With a home of /home/me, $HOME/Bilder becomes /home/me/Bilder; 5 is the length of
        // "$HOME".
        if (value.starts_with("$HOME")) {
            value = folders.home + value.substr(5);
        }
        return value;
    }
    return "";
}

}  // namespace

UserFolders UserFoldersFromEnvironment() {
    return {Env("XDG_PICTURES_DIR"), Env("XDG_CONFIG_HOME"), Env("HOME")};
}

std::filesystem::path ScreenshotFolder(const UserFolders& folders) {
    // Only an absolute folder is taken: a relative one would land wherever the game was started.
    for (const std::string& pictures : {folders.pictures, FromUserDirs(folders)}) {
        // An empty string is not absolute, so an unset variable or a missing entry falls through
        // to the next choice.
        if (std::filesystem::path(pictures).is_absolute()) {
            return std::filesystem::path(pictures) / "trainsim";
        }
    }
    return std::filesystem::path(folders.home) / "Pictures" / "trainsim";
}

std::filesystem::path NewScreenshotFile(const std::filesystem::path& folder,
                                        std::chrono::system_clock::time_point when) {
    const std::time_t time = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&time, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S", &local);
    const std::string base = std::string("trainsim-") + stamp;
    std::filesystem::path file = folder / (base + ".png");
    std::error_code ec;
    // The overload with an error code does not throw; a failed check counts as "not there" and
    // ends the search with the current name.
    for (int n = 2; std::filesystem::exists(file, ec); ++n) {
        file = folder / (base + "-" + std::to_string(n) + ".png");
    }
    return file;
}

}  // namespace trainsim::desktop
