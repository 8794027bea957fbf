// The sandbox AdMob: interstitials, the rewarded-video object and banner views.
#include "platform/adnetworks/SandboxAdMob.h"

#include "platform/runtime/Runtime.h"

namespace trainsim {

// Plays AdMob in memory with three kinds of ad object that share the sandbox base through owner_.
// A load records consent, is traced, may throw, then waits; the answer sets loaded_ and raises the
// loaded or failed event. Show needs that flag, and interstitials and rewarded videos use it up.
// Interstitials and banners are made per call and kept until the network goes, while one rewarded
// object serves the whole network. Reports of a load answer a waiting request; reward and close go
// straight to the rewarded object.
class SandboxAdMob::Interstitial : public AdMobInterstitial {
public:
    explicit Interstitial(SandboxAdMob& owner) : owner_(&owner) {}
    bool IsLoaded() const override { return loaded_; }
    void LoadAd(const AdRequest& request) override {
        // RecordConsent takes the positive sense, so nonPersonalised = true is recorded as false.
        owner_->RecordConsent(!request.nonPersonalised, false);
        owner_->TraceCall(AdKind::interstitial, "load");
        owner_->ThrowIfBroken(AdKind::interstitial, SandboxCall::load);
        // A new load discards the ad held so far, so Show is refused until the answer arrives; a
        // load that throws above leaves the old ad in place.
        loaded_ = false;
        owner_->Wait(AdKind::interstitial, {},
                     [self = Ref<Interstitial>(this)](const Result<void>& load) {
                         // The answer may come after the object is gone or after Destroy; either
                         // way it is dropped without an event.
                         if (Interstitial* ad = self.Get(); ad != nullptr && !ad->destroyed_) {
                             // Set before the event, so a handler can call Show at once.
                             ad->loaded_ = load.ok();
                             if (load) {
                                 ad->OnAdLoaded.Invoke(*ad);
                             } else {
                                 ad->OnAdFailedToLoad.Invoke(*ad, load.error());
                             }
                         }
                     });
    }
    void Show() override {
        owner_->TraceCall(AdKind::interstitial, "show");
        owner_->ThrowIfBroken(AdKind::interstitial, SandboxCall::show);
        if (!loaded_) {
            owner_->TraceRefused(AdKind::interstitial, "not loaded");
            return;
        }
        loaded_ = false;  // an interstitial is shown once
        owner_->MarkShowing(AdKind::interstitial);
    }
    void Destroy() override {
        owner_->TraceCall(AdKind::interstitial, "destroy");
        // The object itself stays in the owner's list; this flag makes a late load answer fall
        // away.
        destroyed_ = true;
        loaded_ = false;
    }

private:
    SandboxAdMob* owner_;  ///< owns this ad
    bool loaded_ = false;
    bool destroyed_ = false;
};

// One object serves whatever rewarded unit is asked for: the unit id comes with LoadAd and is just
// recorded, and a second Show without a new load is refused.
class SandboxAdMob::Rewarded : public AdMobRewardBasedVideo {
public:
    explicit Rewarded(SandboxAdMob& owner) : owner_(&owner) {}
    bool IsLoaded() const override { return loaded_; }
    void LoadAd(const AdRequest& request, const std::string& unitId) override {
        owner_->RecordConsent(!request.nonPersonalised, false);
        owner_->TraceCall(AdKind::rewarded, "load");
        owner_->ThrowIfBroken(AdKind::rewarded, SandboxCall::load);
        owner_->rewardedUnits_.push_back(unitId);
        // loaded_ keeps its value while this request waits, so a video loaded earlier can still be
        // shown.
        owner_->Wait(AdKind::rewarded, {}, [self = Ref<Rewarded>(this)](const Result<void>& load) {
            if (Rewarded* ad = self.Get()) {
                ad->Answer(load);
            }
        });
    }
    void Show() override {
        owner_->TraceCall(AdKind::rewarded, "show");
        owner_->ThrowIfBroken(AdKind::rewarded, SandboxCall::show);
        if (!loaded_) {
            owner_->TraceRefused(AdKind::rewarded, "not loaded");
            return;
        }
        loaded_ = false;  // a loaded video is shown once
        owner_->MarkShowing(AdKind::rewarded);
    }
    void Answer(const Result<void>& load) {
        loaded_ = load.ok();
        if (load) {
            OnAdLoaded.Invoke(*this);
        } else {
            OnAdFailedToLoad.Invoke(*this, load.error());
        }
    }

private:
    SandboxAdMob* owner_;  ///< owns this object
    bool loaded_ = false;
};

class SandboxAdMob::Banner : public AdMobBannerView {
public:
    Banner(SandboxAdMob& owner, AdSize size, AdPosition position)
        : owner_(&owner), size_(size), position_(position) {}
    void LoadAd(const AdRequest& request) override {
        owner_->RecordConsent(!request.nonPersonalised, false);
        owner_->TraceCall(AdKind::banner, "load");
        owner_->ThrowIfBroken(AdKind::banner, SandboxCall::load);
        owner_->Wait(AdKind::banner, {}, [self = Ref<Banner>(this)](const Result<void>& load) {
            if (Banner* view = self.Get(); view != nullptr && !view->destroyed_) {
                view->loaded_ = load.ok();
                if (load) {
                    view->OnAdLoaded.Invoke(*view);
                } else {
                    view->OnAdFailedToLoad.Invoke(*view, load.error());
                }
            }
        });
    }
    void Show() override {
        owner_->TraceCall(AdKind::banner, "show");
        owner_->ThrowIfBroken(AdKind::banner, SandboxCall::show);
        // Decided at the moment of the call: a Show before the load is answered leaves the banner
        // hidden, and the answer does not reveal it.
        visible_ = loaded_ && !destroyed_;
    }
    void Hide() override {
        owner_->TraceCall(AdKind::banner, "hide");
        visible_ = false;
    }
    void Destroy() override {
        owner_->TraceCall(AdKind::banner, "destroy");
        destroyed_ = true;
        visible_ = false;
    }
    bool visible() const { return visible_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

private:
    SandboxAdMob* owner_;  ///< owns this view
    AdSize size_;
    AdPosition position_;
    bool loaded_ = false;
    bool visible_ = false;
    bool destroyed_ = false;
};

SandboxAdMob::SandboxAdMob(Runtime& runtime, const SandboxSettings& settings)
    : SandboxNetwork(runtime, ad_network::kAdMob, settings) {}

SandboxAdMob::~SandboxAdMob() = default;

Ref<AdMobInterstitial> SandboxAdMob::CreateInterstitial(const std::string& unitId) {
    interstitialUnits_.push_back(unitId);
    interstitials_.push_back(std::make_unique<Interstitial>(*this));
    return Ref<AdMobInterstitial>(interstitials_.back().get());
}

Ref<AdMobRewardBasedVideo> SandboxAdMob::RewardBasedVideo() {
    // Made on first use and then reused, so handlers the game adds stay attached across loads.
    // Until then OnReport turns reward and close reports down.
    if (!rewarded_) {
        rewarded_ = std::make_unique<Rewarded>(*this);
    }
    return Ref<AdMobRewardBasedVideo>(rewarded_.get());
}

Ref<AdMobBannerView> SandboxAdMob::CreateBanner(const std::string& unitId, AdSize size,
                                                AdPosition position) {
    bannerUnits_.push_back(unitId);
    banners_.push_back(std::make_unique<Banner>(*this, size, position));
    return Ref<AdMobBannerView>(banners_.back().get());
}

// A destroyed banner stays in the list but has visible_ cleared, so it cannot count.
bool SandboxAdMob::BannerVisible() const {
    for (const auto& banner : banners_) {
        if (banner->visible()) {
            return true;
        }
    }
    return false;
}

bool SandboxAdMob::OnReport(const SandboxReport& report) {
    if (report.event == "loaded" || report.event == "failed") {
        // The spot is empty because AdMob has none. A report without an "error" detail falls back
        // to the failure text from the settings.
        return AnswerLatest(report.kind, {},
                            LoadAnswer(report.event == "loaded",
                                       report.details.value("error", settings().failure)));
    }
    if (report.kind != AdKind::rewarded || !rewarded_) {
        return false;
    }
    if (report.event == "reward") {
        // The defaults also fix the types read from the JSON: an amount of 5 becomes 5.0, and a
        // report naming neither field pays 1.0 "coins".
        AdMobReward reward{report.details.value("type", "coins"),
                           report.details.value("amount", 1.0)};
        rewarded_->OnAdRewarded.Invoke(*rewarded_, reward);
        return true;
    }
    if (report.event == "closed") {
        rewarded_->OnAdClosed.Invoke(*rewarded_);
        return true;
    }
    return false;
}

}  // namespace trainsim
