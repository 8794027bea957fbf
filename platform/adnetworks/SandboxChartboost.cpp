// The sandbox Chartboost: one cached ad per kind and location.
#include "platform/adnetworks/SandboxChartboost.h"

namespace trainsim {

// Models Chartboost as two sets of locations, one per kind, where membership means an ad is
// cached. The public cache and show methods funnel into Cache and Show: Cache adds the location
// once its request is answered well, and Show removes it. OnReport answers waiting cache requests
// and turns rewarded reports into completed and closed events, without looking at the sets.
SandboxChartboost::SandboxChartboost(Runtime& runtime, const SandboxSettings& settings)
    : SandboxNetwork(runtime, ad_network::kChartboost, settings) {}

void SandboxChartboost::Start(const std::string& appId, const std::string& appSignature) {
    TraceSetup("initialize");
    started_ = true;
    appId_ = appId;
    appSignature_ = appSignature;
}

void SandboxChartboost::CacheInterstitial(const std::string& location) {
    Cache(AdKind::interstitial, location);
}
bool SandboxChartboost::HasInterstitial(const std::string& location) const {
    return interstitials_.contains(location);
}
void SandboxChartboost::ShowInterstitial(const std::string& location) {
    Show(AdKind::interstitial, location);
}
void SandboxChartboost::CacheRewardedVideo(const std::string& location) {
    Cache(AdKind::rewarded, location);
}
bool SandboxChartboost::HasRewardedVideo(const std::string& location) const {
    return rewarded_.contains(location);
}
void SandboxChartboost::ShowRewardedVideo(const std::string& location) {
    Show(AdKind::rewarded, location);
}

void SandboxChartboost::Cache(AdKind kind, const std::string& location) {
    TraceCall(kind, "cache", location);
    // Caching is Chartboost's form of loading, hence the load call here.
    ThrowIfBroken(kind, SandboxCall::load);
    Wait(kind, location, [this, kind, location](const Result<void>& load) {
        if (load) {
            // Inserted before the event, so a handler that asks HasInterstitial or
            // HasRewardedVideo already sees it. Caching a location twice still holds one ad, good
            // for one show.
            CachedOf(kind).insert(location);
        }
        (kind == AdKind::rewarded ? OnRewardedVideoCacheAnswered : OnInterstitialCacheAnswered)
            .Invoke(location, load.ok());
    });
}

void SandboxChartboost::Show(AdKind kind, const std::string& location) {
    TraceCall(kind, "show", location);
    ThrowIfBroken(kind, SandboxCall::show);
    // erase both tests and takes the ad: 1 means it was cached and is now used up, 0 that there
    // was nothing to show.
    if (CachedOf(kind).erase(location) == 0) {
        TraceRefused(kind, "not cached", location);
        return;
    }
    MarkShowing(kind);
}

bool SandboxChartboost::OnReport(const SandboxReport& report) {
    if (report.kind == AdKind::banner) {
        return false;
    }
    if (report.event == "loaded" || report.event == "failed") {
        return AnswerLatest(report.kind, report.spot, LoadAnswer(report.event == "loaded", {}));
    }
    if (report.kind == AdKind::rewarded && (report.event == "reward" || report.event == "closed")) {
        // A report that names no location is raised for "Default", since both events must name
        // one.
        const std::string location =
            report.spot.empty() ? std::string(chartboost_location::kDefault) : report.spot;
        (report.event == "reward" ? OnRewardedVideoCompleted : OnRewardedVideoClosed)
            .Invoke(location);
        return true;
    }
    // The interstitial's close and clicks concern nothing in the game; the sandbox notes them.
    return report.event == "closed" || report.event == "clicked";
}

}  // namespace trainsim
