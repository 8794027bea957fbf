// What the five sandbox networks share: the reports a scenario or a test sends them, the loads
// waiting for an answer, autofill, the simulated fill and latency, and the ad being shown.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/adnetworks/AdTrace.h"
#include "platform/adnetworks/SandboxSettings.h"
#include "platform/runtime/Result.h"

namespace trainsim {

class Runtime;

// A report as the network would send it: `event` for ads of `kind`, at `spot` when given (the
// latest waiting load otherwise), with `details` such as {"error": "..."} or {"success": false}.
struct SandboxReport {
    AdKind kind = AdKind::interstitial;
    std::string event;
    std::string spot;
    nlohmann::json details = nlohmann::json::object();
};

class SandboxNetwork {
public:
    SandboxNetwork(Runtime& runtime, std::string_view name, const SandboxSettings& settings);
    virtual ~SandboxNetwork() = default;
    SandboxNetwork(const SandboxNetwork&) = delete;
    SandboxNetwork& operator=(const SandboxNetwork&) = delete;

    std::string_view Name() const { return name_; }
    // "placement", "zone", "location", or empty for a network without spots.
    virtual std::string_view SpotKey() const = 0;

    // Main thread. Traces the report; one that nothing waits for is traced as ignored.
    void Deliver(const SandboxReport& report);
    // Main thread. While on, every load of `kind` (those waiting now included) is answered
    // "loaded" in the next frame.
    void SetAutofill(AdKind kind, bool on);
    bool Autofill(AdKind kind) const { return autofill_[Index(kind)]; }

    // Main thread. While on, every `call` of this network throws, as a broken library would
    // (after the call is traced). Starts as ads-sandbox.json says.
    void SetThrowing(SandboxCall call, bool on);
    bool Throwing(SandboxCall call) const { return throwing_[static_cast<std::size_t>(call)]; }

    // The player's consent as this network was last told it; none until told.
    std::optional<bool> Personalised() const { return personalised_; }

    // The ad on screen since its show, until a report closes it.
    std::optional<AdKind> Showing() const { return showing_; }
    std::size_t WaitingLoads(AdKind kind) const { return pending_[Index(kind)].size(); }

    // Per frame: simulated answers that are due.
    void Tick(double now);
    // End of frame: frees what was disposed of during it.
    virtual void Collect() {}

protected:
    // A load's answer: filled, or the network's reason for not filling it.
    using Answer = std::function<void(const Result<void>& load)>;
    static Result<void> LoadAnswer(bool filled, std::string failure);

    // A load waiting for its answer, which comes from a report, autofill or the simulation.
    void Wait(AdKind kind, std::string spot, Answer answer);
    // Answers the latest waiting load of `kind` (at `spot` when given); false when none waits.
    bool AnswerLatest(AdKind kind, std::string_view spot, const Result<void>& load);
    // The report's own meaning for this network; false when nothing waits for it.
    virtual bool OnReport(const SandboxReport& report) = 0;
    // Autofill was switched on for `kind`.
    virtual void OnAutofill(AdKind /*kind*/) {}

    void TraceCall(AdKind kind, std::string_view op, std::string spot = {});
    // Throws std::runtime_error when `call` is set to throw.
    void ThrowIfBroken(AdKind kind, SandboxCall call) const;
    void TraceSetup(std::string_view op);
    // The consent the game passed: kept, traced as a "consent" line, and on every load after.
    void RecordConsent(bool personalised, bool traced = true);
    // A show the network turned down: {"op": "refused", "reason"}.
    void TraceRefused(AdKind kind, std::string_view reason, std::string spot = {});
    void MarkShowing(AdKind kind) { showing_ = kind; }
    // Runs `work` on the main thread in the next frame's input phase.
    void Later(std::function<void()> work);

    Runtime& runtime() const { return *runtime_; }
    const SandboxNetworkSettings& settings() const { return *settings_; }
    const SandboxSettings& allSettings() const { return *all_; }

private:
    struct Pending {
        std::uint64_t id = 0;
        std::string spot;
        Answer answer;
        double due = -1.0;  ///< simulated: when the answer comes
    };
    static std::size_t Index(AdKind kind) { return static_cast<std::size_t>(kind); }
    void AnswerAllLater(AdKind kind);
    void Settle(AdKind kind, std::uint64_t id, const Result<void>& load);

    Runtime* runtime_;  ///< owns the service that owns this network
    std::string name_;
    const SandboxSettings* all_;              ///< held by the same service
    const SandboxNetworkSettings* settings_;  ///< likewise
    std::array<std::vector<Pending>, 3> pending_;
    std::array<bool, 3> autofill_{};
    std::array<bool, 2> throwing_{};
    std::optional<AdKind> showing_;
    std::optional<bool> personalised_;
    std::uint64_t nextId_ = 1;
};

}  // namespace trainsim
