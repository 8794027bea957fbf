// The ads manager as the rest of the game calls it. For now every placement only records the
// request in the trace, so that the game's flow can be played and checked without networks.
#pragma once

#include <string>

#include "platform/runtime/Behaviour.h"

namespace trainsim {

class TypeRegistry;

class AdsManager : public Behaviour {
public:
    static inline Ref<AdsManager> Instance;

    void Awake() override;

    void ShowGameOverAd();
    void ShowLevelPauseAd();
    void ShowBackToMenuAd();

private:
    void Record(const std::string& call);
};

void RegisterAdsTypes(TypeRegistry& types);
void ResetAdsStatics();

}  // namespace trainsim
