// posix_spawn of the built app in the test's own directory.
#include "tests/platform/desktop/RunTrainsim.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts the app as a child process, waits for it to end and hands back its exit code, and makes
// emptied directories for tests to work in.
extern char** environ;

namespace trainsim::desktop::testing {

int RunTrainsim(const std::vector<std::string>& args, const std::filesystem::path& workDir) {
    std::vector<std::string> all{TRAINSIM_APP};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) {
        // These pointers lead into the strings held by all, so that vector must stay unchanged
        // until the spawn.
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    // The child inherits the working directory, so the test's own is switched just for the spawn
    // and put back before either outcome returns.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(workDir);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, all[0].c_str(), nullptr, nullptr, argv.data(), environ);
    std::filesystem::current_path(previous);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

std::filesystem::path FreshDir(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("trainsim-desktop-" + std::to_string(getpid())) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace trainsim::desktop::testing
