// The log of live play, kept on disk for a bug report: appended line by line, and moved aside
// (trainsim.log.1, .2, ...) when it reaches its size, so it never grows without bound.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

#include "platform/runtime/Log.h"

namespace trainsim {

class LogFile {
public:
    struct Options {
        std::filesystem::path file;
        std::uintmax_t maxBytes = 1024 * 1024;
        int keep = 3;  ///< older files kept beside the live one
    };

    // $XDG_STATE_HOME/trainsim/trainsim.log, else ~/.local/state/trainsim/trainsim.log.
    static std::filesystem::path DefaultPath();

    explicit LogFile(Options options);

    bool Good() const { return out_.good(); }
    // Appends `line`; moves the file aside first when the line would take it past its size.
    void Write(std::string_view line);
    // A sink writing "level: text" lines.
    static Log::Sink SinkFor(std::shared_ptr<LogFile> file);

private:
    void Rotate();

    Options options_;
    std::ofstream out_;
    std::uintmax_t size_ = 0;
};

}  // namespace trainsim
