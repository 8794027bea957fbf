// The AdMob banner: requested at start and on every main menu, shown once one has loaded.
#include "ads/AdsManager.h"
#include "platform/adnetworks/AdNetworks.h"

namespace trainsim {

void AdsManager::RequestAdmobBanner() {
    const std::string key =
        OutstandingLoads::Key(ad_network::kAdMob, AdKind::banner, AdmobBannerId);
    NetworkCall(ad_network::kAdMob, "banner load", [&] {
        loads_.Run(key, [&] {
            bannerView = networks().admob().CreateBanner(AdmobBannerId, AdSize::Banner(),
                                                         GeneralAdmobBannerAdPostion);
            bannerView->OnAdLoaded.AddListener(Bound(&AdsManager::HandleOnAdLoaded));
            bannerView->OnAdFailedToLoad.AddListener(Bound(&AdsManager::HandleOnAdFailedToLoad));
            const std::function<void()> answered = Answers(key);
            bannerView->OnAdLoaded.AddListener([answered](AdMobBannerView&) { answered(); });
            bannerView->OnAdFailedToLoad.AddListener(
                [answered](AdMobBannerView&, const std::string&) { answered(); });
            bannerView->LoadAd(FreshRequest());
        });
    });
}

void AdsManager::ShowAdmobBannerAd() {
    // A view still loading is not the one that loaded, whatever the flag says.
    const bool loading =
        loads_.Out(OutstandingLoads::Key(ad_network::kAdMob, AdKind::banner, AdmobBannerId));
    if (AdmobBannerHasLoaded && bannerView && !loading) {
        // One banner on screen: the view an earlier menu showed goes first.
        if (menuBanner_ && menuBanner_ != bannerView) {
            ReleaseMenuBanner();
        }
        menuBanner_ = bannerView;
        NetworkCall(ad_network::kAdMob, "banner show", [this] { bannerView->Show(); });
    }
    RequestAdmobBanner();
}

void AdsManager::ReleaseMenuBanner() {
    if (!menuBanner_) {
        return;
    }
    const Ref<AdMobBannerView> view = menuBanner_;
    menuBanner_ = {};
    if (view == bannerView) {
        bannerView = {};  // no newer view was asked for: nothing is held
    }
    NetworkCall(ad_network::kAdMob, "banner destroy", [&] {
        view->Hide();
        view->Destroy();
    });
}

void AdsManager::DestoryAdmobBannerAd() {
    // Nothing held (destroyed already): nothing to hide.
    if (!bannerView) {
        return;
    }
    if (menuBanner_ == bannerView) {
        menuBanner_ = {};
    }
    NetworkCall(ad_network::kAdMob, "banner destroy", [this] {
        bannerView->Hide();
        bannerView->Destroy();
    });
    bannerView = nullptr;
    // A destroyed view answers no load: the next request goes out.
    loads_.Answered(OutstandingLoads::Key(ad_network::kAdMob, AdKind::banner, AdmobBannerId));
}

void AdsManager::HandleOnAdLoaded(AdMobBannerView&) {
    AdmobBannerHasLoaded = true;
}

void AdsManager::HandleOnAdFailedToLoad(AdMobBannerView&, const std::string&) {
    AdmobBannerHasLoaded = false;
}

}  // namespace trainsim
