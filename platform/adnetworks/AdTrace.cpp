// Ad-network trace lines.
#include "platform/adnetworks/AdTrace.h"

#include "platform/runtime/Trace.h"

namespace trainsim {

// Writes ad-network calls, ignored reports and set-up steps to the trace as "ad" events, with the
// kind turned into text by AdKindName. That lookup indexes the name table by enum value, so the
// kind must be one of AdKind's own values.
std::string_view AdKindName(AdKind kind) {
    return EnumNamesOf(kind)[static_cast<std::size_t>(kind)];
}

void TraceAdCall(Trace& trace, std::string_view network, AdKind kind, std::string_view op,
                 const AdSpot& spot) {
    nlohmann::json fields = {{"network", network}, {"kind", AdKindName(kind)}, {"op", op}};
    // A network without spots leaves the key empty, and the value is then dropped.
    if (!spot.key.empty()) {
        fields[std::string(spot.key)] = spot.value;
    }
    trace.Emit("ad", std::move(fields));
}

void TraceAdIgnored(Trace& trace, std::string_view network, AdKind kind, std::string_view report,
                    std::string_view reason) {
    trace.Emit("ad", {{"network", network},
                      {"kind", AdKindName(kind)},
                      {"op", "ignored"},
                      {"report", report},
                      {"reason", reason}});
}

void TraceAdSetup(Trace& trace, std::string_view network, std::string_view op) {
    trace.Emit("ad", {{"network", network}, {"op", op}});
}

}  // namespace trainsim
