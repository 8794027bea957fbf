// The trace file: one JSON object per line, flushed line by line so that whatever ends the
// run (a failed step, an exception, a crash) leaves every event written so far on disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "apps/automation/JsonText.h"

namespace trainsim::automation {

class TraceFile {
public:
    // Creates or empties `path`; false with `error` set when it cannot.
    bool Open(const std::filesystem::path& path, std::string& error);
    bool IsOpen() const { return out_.is_open(); }

    void Write(const Json& event);
    // For lines written when there is no game clock yet (a scenario that never started).
    void Write(std::string_view type, Json fields, std::uint64_t frame = 0, double time = 0.0);

    // False once a write has failed (a full disk), so the run can say the trace is incomplete.
    bool Good() const { return good_; }

private:
    std::ofstream out_;
    bool good_ = true;
};

}  // namespace trainsim::automation
