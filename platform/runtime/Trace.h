// The run's journal: one JSON object per event (frame, time, type and fields), for automation.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

namespace trainsim {

class Trace {
public:
    using Sink = std::function<void(const nlohmann::json&)>;
    using Clock = std::function<std::pair<std::uint64_t, double>()>;  ///< frame and game time

    void SetSink(Sink sink) { sink_ = std::move(sink); }
    void SetClock(Clock clock) { clock_ = std::move(clock); }
    bool Enabled() const { return static_cast<bool>(sink_); }

    // Writes {"frame", "time", "type", ...fields}; fields must be an object (or null).
    void Emit(std::string_view type, nlohmann::json fields = nlohmann::json::object());

private:
    Sink sink_;
    Clock clock_;
};

}  // namespace trainsim
