// The ad-network service: clients, sandboxes, and reports posted to the main thread.
#include "platform/adnetworks/AdNetworks.h"

#include <algorithm>

#include "platform/runtime/Runtime.h"

namespace trainsim {

// The settings are moved to the heap in the initializer list, so they exist at a fixed address
// before the body hands them to the sandboxes.
AdNetworks::AdNetworks(Runtime& runtime, SandboxSettings settings)
    : runtime_(&runtime), settings_(std::make_unique<SandboxSettings>(std::move(settings))) {
    admob_.sandbox = std::make_unique<SandboxAdMob>(runtime, *settings_);
    videoAds_.sandbox = std::make_unique<SandboxVideoAds>(runtime, *settings_);
    facebook_.sandbox = std::make_unique<SandboxFacebook>(runtime, *settings_);
    adColony_.sandbox = std::make_unique<SandboxAdColony>(runtime, *settings_);
    chartboost_.sandbox = std::make_unique<SandboxChartboost>(runtime, *settings_);
}

AdNetworks::~AdNetworks() = default;

// Lists the sandboxes even where a replacement client is in use. The order also decides which ad
// Showing returns if several are up: AdMob's first, Chartboost's last.
std::vector<SandboxNetwork*> AdNetworks::All() {
    return {admob_.sandbox.get(), videoAds_.sandbox.get(), facebook_.sandbox.get(),
            adColony_.sandbox.get(), chartboost_.sandbox.get()};
}

SandboxNetwork* AdNetworks::Sandbox(std::string_view network) {
    for (SandboxNetwork* sandbox : All()) {
        if (sandbox->Name() == network) {
            return sandbox;
        }
    }
    return nullptr;
}

void AdNetworks::Report(std::string network, SandboxReport report) {
    // The task owns the name and the report because the caller's arguments may be gone when it
    // runs. The network is looked up only then, on the main thread.
    runtime_->Post([this, network = std::move(network), report = std::move(report)] {
        if (SandboxNetwork* sandbox = Sandbox(network)) {
            sandbox->Deliver(report);
        } else {
            runtime_->log().Warning("an ad report for an unknown network \"" + network + "\"");
        }
    });
}

void AdNetworks::SetAutofill(std::string network, AdKind kind, bool on) {
    runtime_->Post([this, network = std::move(network), kind, on] {
        if (SandboxNetwork* sandbox = Sandbox(network)) {
            sandbox->SetAutofill(kind, on);
        }
    });
}

void AdNetworks::SetAutoclose(std::string network, AdKind kind, bool on) {
    runtime_->Post([this, network = std::move(network), kind, on] {
        // Any earlier entry for the pair goes first, so turning it on twice leaves one entry and
        // turning it off leaves none.
        std::erase_if(autoclose_, [&](const auto& entry) {
            return entry.first == network && entry.second == kind;
        });
        if (on) {
            autoclose_.emplace_back(network, kind);
        }
    });
}

std::optional<ShownAd> AdNetworks::Showing() {
    for (SandboxNetwork* sandbox : All()) {
        if (auto kind = sandbox->Showing()) {
            return ShownAd{std::string(sandbox->Name()), *kind};
        }
    }
    return std::nullopt;
}

void AdNetworks::OnInput() {
    const double now = runtime_->time().time();
    for (SandboxNetwork* sandbox : All()) {
        sandbox->Tick(now);
    }
}

void AdNetworks::OnEndFrame() {
    for (SandboxNetwork* sandbox : All()) {
        const std::optional<AdKind> kind = sandbox->Showing();
        // Network and kind must both match: an entry for another kind leaves an interstitial of
        // the same network open.
        const bool closes =
            kind && std::any_of(autoclose_.begin(), autoclose_.end(), [&](const auto& entry) {
                return entry.first == sandbox->Name() && entry.second == *kind;
            });
        if (closes) {
            // VideoAds tells its show's end through the result; the others send their close.
            SandboxReport close;
            close.kind = *kind;
            close.event = sandbox->Name() == ad_network::kVideoAds ? "skipped" : "closed";
            sandbox->Deliver(close);
        }
        sandbox->Collect();
    }
    // Asked again after the loop, so the hold follows what is still on screen and not what was
    // there before the closes.
    runtime_->Hold(kHolder, Showing().has_value());
}

AdNetworks& AddAdNetworks(Runtime& runtime, const nlohmann::json* sandboxConfig,
                          std::vector<std::string>& errors, std::optional<bool> simulate) {
    // An existing service is returned before the configuration is read, so a later call's settings
    // and simulate value change nothing and its errors list stays untouched.
    if (AdNetworks* existing = runtime.FindService<AdNetworks>()) {
        return *existing;
    }
    SandboxSettings settings = ReadSandboxSettings(sandboxConfig, errors);
    // Tests whether a choice was given, not its value: an explicit false still overrides a true
    // from the file.
    if (simulate) {
        settings.simulate = *simulate;
    }
    return runtime.AddService(std::make_unique<AdNetworks>(runtime, std::move(settings)));
}

}  // namespace trainsim
