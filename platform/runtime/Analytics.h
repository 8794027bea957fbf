// Analytics custom events, appended as JSON lines to a file in the data directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace trainsim {

class Log;
class Trace;

class Analytics {
public:
    Analytics(Log& log, Trace& trace) : log_(&log), trace_(&trace) {}

    // Where the events go; empty keeps them in the trace only.
    void SetFile(std::filesystem::path file) { file_ = std::move(file); }
    const std::filesystem::path& File() const { return file_; }

    void CustomEvent(const std::string& name,
                     const std::map<std::string, std::int32_t>& params = {});
    std::size_t Sent() const { return sent_; }

private:
    Log* log_;      ///< owned by the same runtime, which outlives this
    Trace* trace_;  ///< likewise
    std::filesystem::path file_;
    std::size_t sent_ = 0;
    bool warned_ = false;
};

}  // namespace trainsim
