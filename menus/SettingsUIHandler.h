// Settings: the quality preset, post-processing, the overall sound volume and the music volume
// (the two volumes are kept between runs).
#pragma once

#include "platform/runtime/Behaviour.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace trainsim {

class SettingsUIHandler : public Behaviour {
public:
    Ref<Dropdown> GraphicsSettingsDropDown;  ///< entries 0..2: presets 5, 3 and 0
    Ref<Toggle> PostProcessingToggle;
    Ref<Slider> SoundSlider;
    Ref<Slider> MusicSlider;
    Ref<Button> BackBtn;
    Ref<GameObject> MainMenu;

    // The quality preset of a dropdown entry, or -1 for an entry that changes nothing.
    static int PresetOf(int entry);

    void Awake() override;
    void Start() override;

    void ChangeGraphicsState();
    void ChangePostProcessingStatus();
    void SoundSliderValue();
    void MusicSliderValue();
    void BackToMainMenu();
};

}  // namespace trainsim
