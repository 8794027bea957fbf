// The AdMob banner: requested at start and on every main menu, shown once one has loaded.
#include "ads/AdsManager.h"
#include "platform/adnetworks/AdNetworks.h"

namespace trainsim {

void AdsManager::RequestAdmobBanner() {
    NetworkCall(ad_network::kAdMob, "banner load", [this] {
        bannerView = networks().admob().CreateBanner(AdmobBannerId, AdSize::Banner(),
                                                     GeneralAdmobBannerAdPostion);
        bannerView->OnAdLoaded.AddListener(Bound(&AdsManager::HandleOnAdLoaded));
        bannerView->OnAdFailedToLoad.AddListener(Bound(&AdsManager::HandleOnAdFailedToLoad));
        bannerView->LoadAd(AdRequest{});
    });
}

void AdsManager::ShowAdmobBannerAd() {
    if (AdmobBannerHasLoaded && bannerView) {
        NetworkCall(ad_network::kAdMob, "banner show", [this] { bannerView->Show(); });
    }
    RequestAdmobBanner();
}

void AdsManager::DestoryAdmobBannerAd() {
    // Nothing held (destroyed already): nothing to hide.
    if (!bannerView) {
        return;
    }
    NetworkCall(ad_network::kAdMob, "banner destroy", [this] {
        bannerView->Hide();
        bannerView->Destroy();
    });
    bannerView = nullptr;
}

void AdsManager::HandleOnAdLoaded(AdMobBannerView&) {
    AdmobBannerHasLoaded = true;
}

void AdsManager::HandleOnAdFailedToLoad(AdMobBannerView&, const std::string&) {
    AdmobBannerHasLoaded = false;
}

}  // namespace trainsim
