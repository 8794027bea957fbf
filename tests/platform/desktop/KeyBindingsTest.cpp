// The keys a player drives with, and that other keys do nothing.
#include <gtest/gtest.h>

#include "platform/desktop/ControllerInput.h"
#include "platform/desktop/KeyBindings.h"

namespace trainsim::desktop {
namespace {

using K = KeyCommand::Kind;

TEST(KeyBindings, EachKeyDoesWhatThePlayerExpects) {
    const std::pair<SDL_Keycode, KeyCommand> cases[] = {
        {SDLK_ESCAPE, {K::Back}},
        {SDLK_F11, {K::Fullscreen}},
        {SDLK_w, {K::Drive, DriveAction::ThrottleUp}},
        {SDLK_UP, {K::Drive, DriveAction::ThrottleUp}},
        {SDLK_s, {K::Drive, DriveAction::ThrottleDown}},
        {SDLK_DOWN, {K::Drive, DriveAction::ThrottleDown}},
        {SDLK_SPACE, {K::Drive, DriveAction::Brake}},
        {SDLK_l, {K::Drive, DriveAction::Lights}},
        {SDLK_h, {K::Drive, DriveAction::Horn}},
    };
    for (const auto& [key, command] : cases) {
        const auto got = CommandForKey(key);
        ASSERT_TRUE(got.has_value()) << SDL_GetKeyName(key);
        EXPECT_EQ(*got, command) << SDL_GetKeyName(key);
    }
}

TEST(KeyBindings, OtherKeysAreLeftAlone) {
    for (const SDL_Keycode key : {SDLK_a, SDLK_RETURN, SDLK_F1, SDLK_TAB}) {
        EXPECT_FALSE(CommandForKey(key).has_value()) << SDL_GetKeyName(key);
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
