#include "apps/automation/TraceFile.h"

#include <cerrno>
#include <cstring>

namespace trainsim::automation {

bool TraceFile::Open(const std::filesystem::path& path, std::string& error) {
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "cannot write " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void TraceFile::Write(const Json& event) {
    if (!out_.is_open()) {
        return;
    }
    out_ << Dump(event) << '\n';
    out_.flush();
    good_ = good_ && static_cast<bool>(out_);
}

void TraceFile::Write(std::string_view type, Json fields, std::uint64_t frame, double time) {
    Json event = {{"frame", frame}, {"time", time}, {"type", type}};
    if (fields.is_object()) {
        for (auto& [key, value] : fields.items()) {
            event[key] = std::move(value);
        }
    }
    Write(event);
}

}  // namespace trainsim::automation
