// Debug log lines: the one place diagnostics go, fanned out to the sinks the app installs.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace trainsim {

enum class LogLevel { Info, Warning, Error };

std::string_view LogLevelName(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    void AddSink(Sink sink) { sinks_.push_back(std::move(sink)); }

    void Write(LogLevel level, const std::string& text);
    void Info(const std::string& text) { Write(LogLevel::Info, text); }
    void Warning(const std::string& text) { Write(LogLevel::Warning, text); }
    void Error(const std::string& text) { Write(LogLevel::Error, text); }

    std::size_t ErrorCount() const { return errors_; }

private:
    std::vector<Sink> sinks_;
    std::size_t errors_ = 0;
};

}  // namespace trainsim
