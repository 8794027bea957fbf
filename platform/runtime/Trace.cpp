#include "platform/runtime/Trace.h"

namespace trainsim {

void Trace::Emit(std::string_view type, nlohmann::json fields) {
    if (!sink_) {
        return;
    }
    nlohmann::json event = nlohmann::json::object();
    const auto [frame, time] = clock_ ? clock_() : std::pair<std::uint64_t, double>{0, 0.0};
    event["frame"] = frame;
    event["time"] = time;
    event["type"] = type;
    if (fields.is_object()) {
        for (auto& [key, value] : fields.items()) {
            event[key] = std::move(value);
        }
    }
    sink_(event);
}

}  // namespace trainsim
