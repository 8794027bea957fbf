// The sandbox Facebook Audience Network: one template for both kinds of ad object.
#include "platform/adnetworks/SandboxFacebook.h"

#include <algorithm>

#include "platform/runtime/GameObject.h"

namespace trainsim {

namespace {
// The events of each kind of ad object, by report name.
struct Interstitial {
    static constexpr AdKind kKind = AdKind::interstitial;
    // Maps a report name to the argument-free event it raises, or null when this kind has none.
    // "loaded" and "failed" are absent because they answer a waiting load through Answer, and the
    // failed event needs an error text.
    static Event<>* Plain(FacebookInterstitialAd& ad, const std::string& event) {
        if (event == "shown" || event == "impression") {
            return &ad.InterstitialAdWillLogImpression;
        }
        if (event == "clicked") {
            return &ad.InterstitialAdDidClick;
        }
        if (event == "closed") {
            return &ad.InterstitialAdDidClose;
        }
        return nullptr;
    }
    static Event<>& Loaded(FacebookInterstitialAd& ad) { return ad.InterstitialAdDidLoad; }
    static Event<const std::string&>& Failed(FacebookInterstitialAd& ad) {
        return ad.InterstitialAdDidFailWithError;
    }
};
struct Rewarded {
    static constexpr AdKind kKind = AdKind::rewarded;
    // Beyond the interstitial's names this adds the server's verdict, where "reward" and
    // "validated" both raise DidSucceed and "not-validated" raises DidFail.
    static Event<>* Plain(FacebookRewardedVideoAd& ad, const std::string& event) {
        if (event == "shown" || event == "impression") {
            return &ad.RewardedVideoAdWillLogImpression;
        }
        if (event == "clicked") {
            return &ad.RewardedVideoAdDidClick;
        }
        if (event == "reward" || event == "validated") {
            return &ad.RewardedVideoAdDidSucceed;
        }
        if (event == "not-validated") {
            return &ad.RewardedVideoAdDidFail;
        }
        if (event == "closed") {
            return &ad.RewardedVideoAdDidClose;
        }
        if (event == "activity-destroyed") {
            return &ad.RewardedVideoAdActivityDestroyed;
        }
        return nullptr;
    }
    static Event<>& Loaded(FacebookRewardedVideoAd& ad) { return ad.RewardedVideoAdDidLoad; }
    static Event<const std::string&>& Failed(FacebookRewardedVideoAd& ad) {
        return ad.RewardedVideoAdDidFailWithError;
    }
};
// Chooses the event mapping at compile time; a type other than FacebookInterstitialAd gets
// Rewarded, so a third ad type would need its own case here.
template <class Ad>
using EventsOf =
    std::conditional_t<std::is_same_v<Ad, FacebookInterstitialAd>, Interstitial, Rewarded>;
}  // namespace

// Implements both ad types at once, reaching their differently named events through EventsOf.
// LoadAd waits for an answer, Answer sets loaded_, Show uses it up, and Report raises what
// follows. Dispose just marks the ad; Collect frees it later.
template <class Ad>
class SandboxFacebook::Sandboxed : public Ad {
public:
    Sandboxed(SandboxFacebook& owner, std::string placement)
        : owner_(&owner), placement_(std::move(placement)) {}

    // Kept for BoundTo to read; loading and showing do not depend on it.
    void Register(GameObject& owner) override { boundTo_ = Ref<GameObject>(owner); }
    void LoadAd() override {
        owner_->TraceCall(Kind(), "load", placement_);
        owner_->ThrowIfBroken(Kind(), SandboxCall::load);
        // Collect may free the ad while this request waits, so the callback holds a Ref and checks
        // it; an ad disposed but not yet freed ignores the answer too.
        owner_->Wait(Kind(), placement_, [self = Ref<Sandboxed>(this)](const Result<void>& load) {
            if (Sandboxed* ad = self.Get(); ad != nullptr && !ad->disposed_) {
                ad->Answer(load);
            }
        });
    }
    bool Show() override {
        owner_->TraceCall(Kind(), "show", placement_);
        owner_->ThrowIfBroken(Kind(), SandboxCall::show);
        if (!loaded_ || disposed_) {
            // The first matching reason is traced: an ad shown and then disposed reads "disposed",
            // one shown and not loaded again reads "spent".
            owner_->TraceRefused(Kind(),
                                 disposed_      ? "disposed"
                                 : shownAt_ > 0 ? "spent"
                                                : "not loaded",
                                 placement_);
            return false;
        }
        loaded_ = false;
        // The counter is shared by both kinds and raised before use, so the first show gets 1 and
        // 0 is left to mean never shown.
        shownAt_ = ++owner_->shows_;
        owner_->MarkShowing(Kind());
        return true;
    }
    void Dispose() override {
        owner_->TraceCall(Kind(), "dispose", placement_);
        // Nothing is freed here, so a handler can dispose the ad whose event is being raised.
        disposed_ = true;
    }

    void Answer(const Result<void>& load) {
        // Set before the event so a handler can show the ad straight away.
        loaded_ = load.ok();
        if (load) {
            EventsOf<Ad>::Loaded(*this).Invoke();
        } else {
            EventsOf<Ad>::Failed(*this).Invoke(load.error());
        }
    }
    // A report for this ad; false when this kind of ad has no such report.
    bool Report(const std::string& event) {
        Event<>* handlers = EventsOf<Ad>::Plain(*this, event);
        if (handlers == nullptr) {
            return false;
        }
        handlers->Invoke();
        return true;
    }

    static constexpr AdKind Kind() { return EventsOf<Ad>::kKind; }
    const std::string& placement() const { return placement_; }
    bool disposed() const { return disposed_; }
    std::uint64_t shownAt() const { return shownAt_; }
    const GameObject* boundTo() const { return boundTo_.Get(); }

private:
    SandboxFacebook* owner_;  ///< owns this ad
    std::string placement_;
    Ref<GameObject> boundTo_;
    bool loaded_ = false;
    bool disposed_ = false;
    std::uint64_t shownAt_ = 0;  ///< order of its show among the network's; 0: never shown
};

SandboxFacebook::SandboxFacebook(Runtime& runtime, const SandboxSettings& settings)
    : SandboxNetwork(runtime, ad_network::kFacebook, settings) {}

SandboxFacebook::~SandboxFacebook() = default;

Ref<FacebookInterstitialAd> SandboxFacebook::CreateInterstitial(const std::string& placementId) {
    interstitials_.push_back(
        std::make_unique<Sandboxed<FacebookInterstitialAd>>(*this, placementId));
    return Ref<FacebookInterstitialAd>(interstitials_.back().get());
}

Ref<FacebookRewardedVideoAd> SandboxFacebook::CreateRewardedVideo(const std::string& placementId) {
    rewarded_.push_back(std::make_unique<Sandboxed<FacebookRewardedVideoAd>>(*this, placementId));
    return Ref<FacebookRewardedVideoAd>(rewarded_.back().get());
}

namespace {
// remove_if keeps the order of the survivors, which Latest needs to find the newest ad at the
// back.
template <class List>
void FreeDisposed(List& list) {
    list.erase(
        std::remove_if(list.begin(), list.end(), [](const auto& ad) { return ad->disposed(); }),
        list.end());
}

// Disposed ads are skipped, so the count is the same before and after Collect.
template <class List>
std::size_t CountLive(const List& list) {
    return static_cast<std::size_t>(
        std::count_if(list.begin(), list.end(), [](const auto& ad) { return !ad->disposed(); }));
}

// The newest live ad at `spot` (any placement when empty).
template <class List>
auto* Latest(const List& list, const std::string& spot) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!(*it)->disposed() && (spot.empty() || (*it)->placement() == spot)) {
            return it->get();
        }
    }
    // The cast gives null the type of it->get(), as auto* needs one type from both returns.
    // decltype does not evaluate back(), so an empty list is fine.
    return static_cast<decltype(list.back().get())>(nullptr);
}

// What follows a show goes to the ad shown last; a report out of order, to the newest ad.
template <class List>
auto* LatestShown(const List& list, const std::string& spot) {
    auto* found = static_cast<decltype(list.back().get())>(nullptr);
    for (const auto& ad : list) {
        // With A shown first and B second, an empty spot gives B (2 > 1), while A's placement
        // gives A.
        if (!ad->disposed() && ad->shownAt() > 0 && (spot.empty() || ad->placement() == spot) &&
            (found == nullptr || ad->shownAt() > found->shownAt())) {
            found = ad.get();
        }
    }
    return found != nullptr ? found : Latest(list, spot);
}

// False when no live ad matches or when the ad's kind has no such event.
template <class List>
bool ReportTo(const List& list, const SandboxReport& report) {
    auto* ad = LatestShown(list, report.spot);
    return ad != nullptr && ad->Report(report.event);
}
}  // namespace

// Deletes the ads marked by Dispose, so it must not run from inside an event of one of them.
void SandboxFacebook::Collect() {
    FreeDisposed(interstitials_);
    FreeDisposed(rewarded_);
}

std::size_t SandboxFacebook::LiveAds(AdKind kind) const {
    return kind == AdKind::rewarded ? CountLive(rewarded_) : CountLive(interstitials_);
}

// Looks at the newest ad still in the list, disposed or not; null when the list is empty.
const GameObject* SandboxFacebook::BoundTo(AdKind kind) const {
    if (kind == AdKind::rewarded) {
        return rewarded_.empty() ? nullptr : rewarded_.back()->boundTo();
    }
    return interstitials_.empty() ? nullptr : interstitials_.back()->boundTo();
}

bool SandboxFacebook::OnReport(const SandboxReport& report) {
    if (report.kind == AdKind::banner) {
        return false;
    }
    if (report.event == "loaded" || report.event == "failed") {
        // Goes to a waiting load rather than to an ad found by placement; the callback from LoadAd
        // then reaches the ad.
        return AnswerLatest(report.kind, report.spot,
                            LoadAnswer(report.event == "loaded",
                                       report.details.value("error", settings().failure)));
    }
    // The two lists hold different types, so the kind picks the instantiation.
    return report.kind == AdKind::rewarded ? ReportTo(rewarded_, report)
                                           : ReportTo(interstitials_, report);
}

}  // namespace trainsim
