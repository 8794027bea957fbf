// posix_spawnp of xdg-open; the child is collected by a detached wait so no zombie stays.
#include "platform/desktop/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>
#include <vector>

#include "platform/runtime/Application.h"

extern char** environ;

namespace trainsim::desktop {

bool OpenInBrowser(const std::string& address) {
    if (!IsWebAddress(address)) {
        return false;
    }
    std::string program = "xdg-open";
    std::string arg = address;
    std::vector<char*> argv{program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    // Collect the child when it ends, so no zombie stays behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace trainsim::desktop
