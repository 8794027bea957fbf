// Text put into a web address's query, percent-encoded so that it cannot change the address.
#pragma once

#include <string>
#include <string_view>

namespace trainsim {

// Every byte but the unreserved ones (letters, digits, "-._~") as %XX.
std::string PercentEncode(std::string_view text);

}  // namespace trainsim
