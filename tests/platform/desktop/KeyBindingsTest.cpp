// The keys a player drives with, the actions they stand for, and that other keys do nothing.
#include <gtest/gtest.h>

#include "platform/desktop/window/Bindings.h"
#include "platform/desktop/window/ControllerInput.h"
#include "platform/runtime/Input.h"

namespace trainsim::desktop {
namespace {

TEST(KeyBindings, EachKeyStandsForTheActionThePlayerExpects) {
    // Only the throttle keys press again while held: the lever keeps moving.
    const std::pair<SDL_Keycode, KeyBinding> cases[] = {
        {SDLK_ESCAPE, {action::kBack}},
        {SDLK_AC_BACK, {action::kBack}},
        {SDLK_F11, {}},  // full screen, the window's own
        {SDLK_w, {action::kThrottleUp, true}},
        {SDLK_UP, {action::kThrottleUp, true}},
        {SDLK_s, {action::kThrottleDown, true}},
        {SDLK_DOWN, {action::kThrottleDown, true}},
        {SDLK_SPACE, {action::kBrake}},
        {SDLK_l, {action::kLights}},
        {SDLK_h, {action::kHorn}},
        {SDLK_c, {action::kCamera}},
        {SDLK_F1, {action::kHelp}},
    };
    for (const auto& [key, binding] : cases) {
        const auto got = BindingForKey(key);
        ASSERT_TRUE(got.has_value()) << SDL_GetKeyName(key);
        EXPECT_EQ(*got, binding) << SDL_GetKeyName(key);
    }
}

TEST(KeyBindings, OtherKeysAreLeftAlone) {
    for (const SDL_Keycode key : {SDLK_a, SDLK_RETURN, SDLK_F2, SDLK_TAB}) {
        EXPECT_FALSE(BindingForKey(key).has_value()) << SDL_GetKeyName(key);
    }
}

TEST(ControllerTrigger, ARestingTriggerIsClosedAndAFullPullIsFullThrottle) {
    const std::pair<Sint16, float> cases[] = {
        {0, 0.0f}, {1000, 0.0f}, {-32768, 0.0f}, {32767, 1.0f}};
    for (const auto& [axis, fraction] : cases) {
        EXPECT_FLOAT_EQ(TriggerFraction(axis), fraction) << axis;
    }
    EXPECT_GT(TriggerFraction(16000), 0.3f);
    EXPECT_LT(TriggerFraction(16000), 0.7f);
}

}  // namespace
}  // namespace trainsim::desktop
