// Keeps a coin label showing the balance: at once when shown, then every half second.
#pragma once

#include "platform/runtime/Behaviour.h"
#include "platform/ui/Text.h"

namespace trainsim {

class CurrenyUpdateUIHandler : public Behaviour {
public:
    static constexpr double kRefreshSeconds = 0.5;

    Ref<Text> CurrencyText;

    void OnEnable() override;
    Routine UpdateCurrencyUI();
};

}  // namespace trainsim
