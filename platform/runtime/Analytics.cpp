#include "platform/runtime/Analytics.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"

namespace trainsim {

void Analytics::CustomEvent(const std::string& name,
                            const std::map<std::string, std::int32_t>& params) {
    nlohmann::json p = nlohmann::json::object();
    for (const auto& [key, value] : params) {
        p[key] = value;
    }
    ++sent_;
    trace_->Emit("analytics", {{"name", name}, {"params", p}});
    if (file_.empty()) {
        return;
    }
    std::ofstream out(file_, std::ios::app);
    if (out) {
        out << nlohmann::json{{"name", name}, {"params", p}}.dump() << '\n';
    }
    if (!out && !warned_) {
        // Analytics are best effort: say so once and go on.
        warned_ = true;
        log_->Warning("analytics: cannot append to " + file_.string());
    }
}

}  // namespace trainsim
