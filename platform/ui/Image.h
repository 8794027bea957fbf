// A coloured rect, plain or textured, optionally filled part of the way (progress bars, the
// speed gauge's arc).
#pragma once

#include "platform/runtime/Asset.h"
#include "platform/runtime/Enum.h"
#include "platform/ui/Graphic.h"

namespace trainsim {

TRAINSIM_ENUM(ImageType, Simple, Filled)
TRAINSIM_ENUM(FillMethod, Horizontal, Vertical, Radial360)

class Image : public Graphic {
public:
    Ref<Texture> sprite;                 ///< null: a plain colour
    ImageType type = ImageType::Simple;  ///< "imageType" in data: "type" names the component
    FillMethod fillMethod = FillMethod::Horizontal;
    // How much of a Filled image shows, 0 to 1. Data outside that range is clamped when the
    // image wakes; code goes through SetFillAmount.
    float fillAmount = 1.0f;
    // Rounds the corners of a plain image by this many canvas pixels (0: square); a rounded
    // image also casts a soft shadow below it, so panels and buttons stand off the picture.
    float cornerRadius = 0.0f;

    void SetFillAmount(float amount);

    void Awake() override { SetFillAmount(fillAmount); }
};

}  // namespace trainsim
