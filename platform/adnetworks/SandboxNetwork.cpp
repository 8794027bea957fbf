// The sandbox networks' shared machinery: waiting loads and how they are answered.
#include "platform/adnetworks/SandboxNetwork.h"

#include <stdexcept>

#include "platform/runtime/Runtime.h"

namespace trainsim {

// Keeps the loads that await an answer in one list per ad kind and answers each at most once. Wait
// adds a load under a fresh id; a report, autofill or a due simulated answer then goes through
// Settle, which looks the id up again and does nothing if another source got there first. Deliver
// hands a report to the derived class through OnReport and traces whether anything took it.
SandboxNetwork::SandboxNetwork(Runtime& runtime, std::string_view name,
                               const SandboxSettings& settings)
    : runtime_(&runtime), name_(name), all_(&settings), settings_(&settings.For(name)) {
    // Indexed by SandboxCall, so the order must stay load, then show.
    throwing_ = {settings_->throwsOnLoad, settings_->throwsOnShow};
}

void SandboxNetwork::SetThrowing(SandboxCall call, bool on) {
    throwing_[static_cast<std::size_t>(call)] = on;
}

// Call it before changing state: SandboxVideoAds does, so a show that throws leaves its placement
// ready.
void SandboxNetwork::ThrowIfBroken(AdKind kind, SandboxCall call) const {
    if (Throwing(call)) {
        throw std::runtime_error("the " + name_ + " library threw from its " +
                                 std::string(AdKindName(kind)) + " " +
                                 (call == SandboxCall::load ? "load" : "show"));
    }
}

void SandboxNetwork::Deliver(const SandboxReport& given) {
    SandboxReport report = given;
    if (!report.details.is_object()) {
        report.details = nlohmann::json::object();  // no details: the network's usual ones
    }
    nlohmann::json fields = {
        {"network", name_}, {"kind", AdKindName(report.kind)}, {"event", report.event}};
    if (!report.spot.empty() && !SpotKey().empty()) {
        fields[std::string(SpotKey())] = report.spot;
    }
    // A failed VideoAds show ends it too.
    if (report.event == "closed" || report.event == "finished" || report.event == "skipped" ||
        (report.event == "failed" && name_ == ad_network::kVideoAds)) {
        // Cleared before OnReport, because a callback run there may show another ad, whose
        // MarkShowing must survive. A report for another kind leaves the ad on screen as it is.
        if (showing_ == report.kind) {
            showing_.reset();
        }
    }
    const bool taken = OnReport(report);
    if (!taken) {
        fields["ignored"] = true;
        fields["reason"] = "nothing listens for it";
    }
    runtime_->trace().Emit("ad", std::move(fields));
}

// Switching off does not recall answers already posted; those loads are still filled.
void SandboxNetwork::SetAutofill(AdKind kind, bool on) {
    autofill_[Index(kind)] = on;
    if (on) {
        AnswerAllLater(kind);
        OnAutofill(kind);
    }
}

void SandboxNetwork::Tick(double now) {
    if (!all_->simulate) {
        return;
    }
    for (std::size_t k = 0; k < pending_.size(); ++k) {
        // Ids are gathered first because Settle erases from this list and an answer may add to it.
        // A load added to the same kind by an answer waits for the next Tick, even with latency 0.
        std::vector<std::uint64_t> due;
        for (const Pending& p : pending_[k]) {
            // A negative due time marks a load without a simulated answer.
            if (p.due >= 0.0 && p.due <= now) {
                due.push_back(p.id);
            }
        }
        for (std::uint64_t id : due) {
            // With a fill rate of 0.25, a draw of 0.2 fills and a draw of 0.25 does not.
            const bool filled = runtime_->random().Value() < settings_->fillRate;
            Settle(static_cast<AdKind>(k), id, LoadAnswer(filled, settings_->failure));
        }
    }
}

void SandboxNetwork::Wait(AdKind kind, std::string spot, Answer answer) {
    Pending pending{nextId_++, std::move(spot), std::move(answer)};
    if (all_->simulate) {
        pending.due = runtime_->time().time() + settings_->latency;
    }
    const std::uint64_t id = pending.id;
    pending_[Index(kind)].push_back(std::move(pending));
    if (Autofill(kind)) {
        Later([this, kind, id] { Settle(kind, id, {}); });
    }
}

Result<void> SandboxNetwork::LoadAnswer(bool filled, std::string failure) {
    if (filled) {
        return {};
    }
    return Failure{std::move(failure)};
}

// Searches newest first. With loads waiting at A, B, A, the spot "A" or an empty spot answers the
// third, and "B" the second.
bool SandboxNetwork::AnswerLatest(AdKind kind, std::string_view spot, const Result<void>& load) {
    auto& list = pending_[Index(kind)];
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (spot.empty() || it->spot == spot) {
            Settle(kind, it->id, load);
            // Settle has erased the entry, so the iterator must not be used again.
            return true;
        }
    }
    return false;
}

void SandboxNetwork::AnswerAllLater(AdKind kind) {
    for (const Pending& p : pending_[Index(kind)]) {
        Later([this, kind, id = p.id] { Settle(kind, id, {}); });
    }
}

void SandboxNetwork::Settle(AdKind kind, std::uint64_t id, const Result<void>& load) {
    auto& list = pending_[Index(kind)];
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->id == id) {
            // Taken out and erased before the call: the answer may call Wait on this same list,
            // which could move or free the function while it runs.
            Answer answer = std::move(it->answer);
            list.erase(it);
            answer(load);
            return;
        }
    }
}

void SandboxNetwork::TraceCall(AdKind kind, std::string_view op, std::string spot) {
    // Tests whether consent was ever told, not its value, so a refusal is traced on loads too.
    if ((op == "load" || op == "cache") && personalised_) {
        nlohmann::json fields = {{"network", name_},
                                 {"kind", AdKindName(kind)},
                                 {"op", op},
                                 {"personalised", *personalised_}};
        if (!SpotKey().empty()) {
            fields[std::string(SpotKey())] = std::move(spot);
        }
        runtime_->trace().Emit("ad", std::move(fields));
        return;
    }
    TraceAdCall(runtime_->trace(), name_, kind, op, {SpotKey(), std::move(spot)});
}

void SandboxNetwork::RecordConsent(bool personalised, bool traced) {
    personalised_ = personalised;
    if (traced) {
        runtime_->trace().Emit(
            "ad", {{"network", name_}, {"op", "consent"}, {"personalised", personalised}});
    }
}

void SandboxNetwork::TraceRefused(AdKind kind, std::string_view reason, std::string spot) {
    nlohmann::json fields = {
        {"network", name_}, {"kind", AdKindName(kind)}, {"op", "refused"}, {"reason", reason}};
    if (!spot.empty() && !SpotKey().empty()) {
        fields[std::string(SpotKey())] = std::move(spot);
    }
    runtime_->trace().Emit("ad", std::move(fields));
}

void SandboxNetwork::TraceSetup(std::string_view op) {
    TraceAdSetup(runtime_->trace(), name_, op);
}

void SandboxNetwork::Later(std::function<void()> work) {
    runtime_->Post(std::move(work));
}

}  // namespace trainsim
