// Opens a web address in the player's browser with xdg-open, started directly (no shell sees
// the address), and does not wait for it.
#pragma once

#include <string>

namespace trainsim::desktop {

// False when xdg-open could not be started; only http and https addresses are passed on.
bool OpenInBrowser(const std::string& address);

}  // namespace trainsim::desktop
