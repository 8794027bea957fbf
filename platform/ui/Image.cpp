// Fill amounts kept to what a fill can show.
#include "platform/ui/Image.h"

#include <algorithm>

namespace trainsim {

void Image::SetFillAmount(float amount) {
    // NaN (a division by a zero total) shows nothing rather than poisoning the renderer.
    fillAmount = amount >= 0.0f ? std::min(amount, 1.0f) : 0.0f;
}

}  // namespace trainsim
