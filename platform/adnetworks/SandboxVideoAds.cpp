// The sandbox VideoAds: readiness per placement and show results to the last callback.
#include "platform/adnetworks/SandboxVideoAds.h"

namespace trainsim {

SandboxVideoAds::SandboxVideoAds(Runtime& runtime, const SandboxSettings& settings)
    : SandboxNetwork(runtime, ad_network::kVideoAds, settings) {}

void SandboxVideoAds::Initialize(const std::string& gameId, bool testMode) {
    TraceSetup("initialize");
    // Initialising is the one request VideoAds gets: its placements fill by themselves.
    ThrowIfBroken(AdKind::interstitial, SandboxCall::load);
    initialized_ = true;
    gameId_ = gameId;
    testMode_ = testMode;
    // The network fills its placements by itself; the simulation answers after its latency.
    for (const auto& [placement, kind] : allSettings().videoAdsPlacements) {
        Wait(kind, placement, [this, kind = kind, name = placement](const Result<void>& load) {
            if (load) {
                MakeReady(kind, name);
            }
        });
    }
}

bool SandboxVideoAds::IsReady(const std::string& placement) const {
    return ready_.contains(placement);
}

std::optional<PlacementContent> SandboxVideoAds::GetPlacementContent(const std::string& placement) {
    auto it = ready_.find(placement);
    if (it == ready_.end()) {
        return std::nullopt;
    }
    return it->second;
}

void SandboxVideoAds::Show(const PlacementContent& content,
                           std::function<void(ShowResult)> finished) {
    const AdKind kind = KindOf(content.placement);
    TraceCall(kind, "show", content.placement);
    ThrowIfBroken(kind, SandboxCall::show);
    // Content already shown, or never ready, is refused: its callback is not kept, so no
    // result of an earlier show reaches it.
    if (ready_.erase(content.placement) == 0) {
        TraceRefused(kind, "not ready", content.placement);
        return;
    }
    if (finished) {
        lastCallback_[kind] = std::move(finished);
    } else {
        lastCallback_.erase(kind);
    }
    MarkShowing(kind);
    // The next ad of the placement comes by itself, as the network refills.
    Wait(kind, content.placement, [this, kind, name = content.placement](const Result<void>& load) {
        if (load) {
            MakeReady(kind, name);
        }
    });
}

void SandboxVideoAds::SetNonAdContent(const std::string& placement) {
    ready_[placement] = PlacementContent{placement, false};
}

AdKind SandboxVideoAds::KindOf(const std::string& placement) const {
    auto it = allSettings().videoAdsPlacements.find(placement);
    return it == allSettings().videoAdsPlacements.end() ? AdKind::interstitial : it->second;
}

void SandboxVideoAds::MakeReady(AdKind, const std::string& placement) {
    ready_[placement] = PlacementContent{placement, true};
}

void SandboxVideoAds::OnAutofill(AdKind kind) {
    for (const auto& [placement, served] : allSettings().videoAdsPlacements) {
        if (served == kind) {
            Later([this, kind = kind, name = placement] { MakeReady(kind, name); });
        }
    }
}

bool SandboxVideoAds::OnReport(const SandboxReport& report) {
    if (report.event == "loaded") {
        bool any = false;
        for (const auto& [placement, served] : allSettings().videoAdsPlacements) {
            if (served == report.kind && (report.spot.empty() || report.spot == placement)) {
                AnswerLatest(report.kind, placement, {});
                MakeReady(report.kind, placement);
                any = true;
            }
        }
        if (!any && !report.spot.empty()) {
            MakeReady(report.kind, report.spot);
            any = true;
        }
        return any;
    }
    ShowResult result = ShowResult::Finished;
    if (report.event == "failed") {
        result = ShowResult::Failed;
    } else if (report.event == "skipped") {
        result = ShowResult::Skipped;
    } else if (report.event != "finished") {
        return false;
    }
    auto it = lastCallback_.find(report.kind);
    if (it == lastCallback_.end()) {
        return false;
    }
    // A copy: the callback may show another ad, which replaces the one kept.
    const std::function<void(ShowResult)> callback = it->second;
    callback(result);
    return true;
}

}  // namespace trainsim
