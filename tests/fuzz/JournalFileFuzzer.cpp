// A journal's text through the reader a replay starts with. Whatever it accepts must write out
// and read back as the same journal: a replay reads what live play wrote, and nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/replay/Journal.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "journal round trip: %s\n%s\n", what, detail.c_str());
    std::abort();
}

std::string Write(const trainsim::Journal& journal) {
    std::string text = trainsim::FormatHeader(journal.header) + "\n";
    for (const trainsim::JournalFrame& frame : journal.frames) {
        text += trainsim::FormatFrame(frame) + "\n";
    }
    if (journal.ended) {
        text += trainsim::FormatEnd(journal.frames.size()) + "\n";
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const trainsim::Result<trainsim::Journal> read = trainsim::ParseJournal(text);
    if (!read) {
        return 0;
    }
    for (const trainsim::JournalFrame& frame : read.value().frames) {
        for (const auto& event : frame.events) {
            (void)trainsim::DescribeEvent(event);  // every event a replay may name
        }
    }
    const std::string written = Write(read.value());
    const trainsim::Result<trainsim::Journal> again = trainsim::ParseJournal(written);
    if (!again) {
        Fail("what it wrote does not read back", again.error() + "\n" + written);
    }
    if (Write(again.value()) != written) {
        Fail("writing it twice gives two journals", written);
    }
    return 0;
}
