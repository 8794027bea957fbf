// The ad networks as a runtime service: the five clients the game calls (sandbox ones unless a
// backend or a test puts others in), and the way scenarios and tests make them report. Every
// client reports on the main thread: one whose library calls back on another thread posts the
// report there (Runtime::Post), as Report does.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/adnetworks/AdColonyClient.h"
#include "platform/adnetworks/AdMobClient.h"
#include "platform/adnetworks/ChartboostClient.h"
#include "platform/adnetworks/FacebookAdsClient.h"
#include "platform/adnetworks/SandboxAdColony.h"
#include "platform/adnetworks/SandboxAdMob.h"
#include "platform/adnetworks/SandboxChartboost.h"
#include "platform/adnetworks/SandboxFacebook.h"
#include "platform/adnetworks/SandboxSettings.h"
#include "platform/adnetworks/SandboxVideoAds.h"
#include "platform/adnetworks/VideoAdsClient.h"
#include "platform/runtime/Service.h"

namespace trainsim {

class Runtime;

// An ad a sandbox network has on screen, for a renderer to draw.
struct ShownAd {
    std::string network;
    AdKind kind = AdKind::interstitial;
};

class AdNetworks : public Service {
public:
    AdNetworks(Runtime& runtime, SandboxSettings settings);
    ~AdNetworks() override;

    AdMobClient& admob() { return Pick(admob_); }
    VideoAdsClient& videoAds() { return Pick(videoAds_); }
    FacebookAdsClient& facebook() { return Pick(facebook_); }
    AdColonyClient& adColony() { return Pick(adColony_); }
    ChartboostClient& chartboost() { return Pick(chartboost_); }

    // Another client in place of the sandbox (a backend's, or a test's); null puts the
    // sandbox back. Reports from steps still reach the sandbox.
    void Replace(std::unique_ptr<AdMobClient> client) { admob_.replacement = std::move(client); }
    void Replace(std::unique_ptr<VideoAdsClient> client) {
        videoAds_.replacement = std::move(client);
    }
    void Replace(std::unique_ptr<FacebookAdsClient> client) {
        facebook_.replacement = std::move(client);
    }
    void Replace(std::unique_ptr<AdColonyClient> client) {
        adColony_.replacement = std::move(client);
    }
    void Replace(std::unique_ptr<ChartboostClient> client) {
        chartboost_.replacement = std::move(client);
    }

    SandboxAdMob& sandboxAdMob() { return *admob_.sandbox; }
    SandboxVideoAds& sandboxVideoAds() { return *videoAds_.sandbox; }
    SandboxFacebook& sandboxFacebook() { return *facebook_.sandbox; }
    SandboxAdColony& sandboxAdColony() { return *adColony_.sandbox; }
    SandboxChartboost& sandboxChartboost() { return *chartboost_.sandbox; }
    // The sandbox of a network by its trace name; null when there is none.
    SandboxNetwork* Sandbox(std::string_view network);

    // Thread-safe: the report reaches the network on the main thread, at the start of the next
    // frame's input phase.
    void Report(std::string network, SandboxReport report);
    // Thread-safe, like Report.
    void SetAutofill(std::string network, AdKind kind, bool on);
    // Thread-safe, like Report. While on, a full-screen ad of `kind` the network shows is closed
    // at the end of its frame, as a player who closes it at once (no reward).
    void SetAutoclose(std::string network, AdKind kind, bool on);

    // The ad a sandbox network shows now, if any.
    std::optional<ShownAd> Showing();
    const SandboxSettings& settings() const { return *settings_; }

    void OnInput() override;
    // Closes what autoclose closes, then holds the game while a full-screen ad is up, as a
    // phone does: the game resumes on the ad's close.
    void OnEndFrame() override;

    // The holder's name the game is held under while an ad shows.
    static constexpr std::string_view kHolder = "full-screen ad";

private:
    template <class Client, class Sand>
    struct Slot {
        std::unique_ptr<Sand> sandbox;
        std::unique_ptr<Client> replacement;
    };
    template <class Client, class Sand>
    static Client& Pick(Slot<Client, Sand>& slot) {
        return slot.replacement ? *slot.replacement : *slot.sandbox;
    }
    std::vector<SandboxNetwork*> All();

    Runtime* runtime_;                           ///< owns this service
    std::unique_ptr<SandboxSettings> settings_;  ///< the sandboxes point into it
    Slot<AdMobClient, SandboxAdMob> admob_;
    Slot<VideoAdsClient, SandboxVideoAds> videoAds_;
    Slot<FacebookAdsClient, SandboxFacebook> facebook_;
    Slot<AdColonyClient, SandboxAdColony> adColony_;
    Slot<ChartboostClient, SandboxChartboost> chartboost_;
    std::vector<std::pair<std::string, AdKind>> autoclose_;
};

// Adds the service, its sandbox settings read from `sandboxConfig` (ads-sandbox.json; problems
// go to `errors`) with `simulate` over the file's choice when set, or finds the one already
// there.
AdNetworks& AddAdNetworks(Runtime& runtime, const nlohmann::json* sandboxConfig,
                          std::vector<std::string>& errors, std::optional<bool> simulate = {});

}  // namespace trainsim
