#include "ads/AdsManager.h"

#include "platform/runtime/Runtime.h"
#include "platform/runtime/TypeRegistry.h"

namespace trainsim {

void AdsManager::Awake() {
    // Lives for the whole run, from the first screen of the game.
    if (!Instance) {
        Instance = this;
        runtime().DontDestroyOnLoad(gameObject());
    } else {
        runtime().Destroy(gameObject());
    }
}

void AdsManager::ShowGameOverAd() {
    Record("AdsManager.ShowGameOverAd");
}
void AdsManager::ShowLevelPauseAd() {
    Record("AdsManager.ShowLevelPauseAd");
}
void AdsManager::ShowBackToMenuAd() {
    Record("AdsManager.ShowBackToMenuAd");
}

void AdsManager::Record(const std::string& call) {
    runtime().trace().Emit("stand-in", {{"call", call}});
}

void RegisterAdsTypes(TypeRegistry& types) {
    types.Component<AdsManager>("AdsManager")
        .Method("ShowGameOverAd", &AdsManager::ShowGameOverAd)
        .Method("ShowLevelPauseAd", &AdsManager::ShowLevelPauseAd)
        .Method("ShowBackToMenuAd", &AdsManager::ShowBackToMenuAd);
}

void ResetAdsStatics() {
    AdsManager::Instance = nullptr;
}

}  // namespace trainsim
