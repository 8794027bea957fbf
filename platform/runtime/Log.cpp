#include "platform/runtime/Log.h"

namespace trainsim {

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, const std::string& text) {
    if (level == LogLevel::Error) {
        ++errors_;
    }
    for (const Sink& sink : sinks_) {
        sink(level, text);
    }
}

}  // namespace trainsim
