// The settings save file's text through the reader the store loads with. Whatever it accepts
// must write out and read back as the same settings, bit for bit: a save that does not survive
// its own next load would lose the player's progress.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/prefs/PrefsFormat.h"

namespace {

bool SameMaps(const trainsim::PrefMap& a, const trainsim::PrefMap& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || !trainsim::SamePref(ia->second, ib->second)) {
            return false;
        }
    }
    return true;
}

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "prefs round trip: %s\n%s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const trainsim::Result<trainsim::PrefMap> parsed = trainsim::ParsePrefs(text);
    if (!parsed) {
        return 0;
    }
    const std::string written = trainsim::SerializePrefs(parsed.value());
    const trainsim::Result<trainsim::PrefMap> again = trainsim::ParsePrefs(written);
    if (!again) {
        Fail("what it wrote does not read back", again.error() + "\n" + written);
    }
    if (!SameMaps(parsed.value(), again.value())) {
        Fail("what it wrote reads back different", written);
    }
    if (trainsim::SerializePrefs(again.value()) != written) {
        Fail("writing it twice gives two files", written);
    }
    return 0;
}
