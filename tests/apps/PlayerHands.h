// A player at the shipped game, deciding one move at a time from what the screen shows: answers
// the consent dialog, presses Play and Level 1, reads the objective, drives with the throttle
// keys and the brake key, pauses once and resumes, and closes the window once the level is
// complete. The moves are a player's (clicks at canvas points, keys by action), so a test can
// make them with a real window's events or queue them as a backend would.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/runtime/Object.h"

namespace trainsim {
class Behaviour;
class Runtime;
}  // namespace trainsim

namespace trainsim::testing {

struct PlayerMove {
    enum class Kind {
        Answer,   ///< presses the open dialog's button `name`
        Click,    ///< a left click at `at`
        Tap,      ///< the key of action `name`, down and up
        Hold,     ///< the key of action `name` goes down and stays
        LetGo,    ///< and comes up
        Close,    ///< the window's close button
        CloseAd,  ///< the full-screen ad's close button, once it shows
    };
    Kind kind = Kind::Click;
    std::string name;
    glm::vec2 at{0.0f};  ///< canvas pixels
};

class Player {
public:
    // After this much game time driving, the player pauses once.
    static constexpr double kPauseAfterSeconds = 6.0;

    // How long a player looks at a full-screen ad before closing it: its close button shows
    // after three seconds.
    static constexpr double kWatchAdSeconds = 3.5;

    // Once every frame, before Next: follows what is on the screen.
    void Look(Runtime& runtime);
    // The next move, or nothing for a frame of waiting.
    std::optional<PlayerMove> Next(Runtime& runtime);
    // The window's close button has been pressed.
    bool done() const { return stage_ == Stage::Done; }
    // Where the player is, for a failure's message.
    std::string stage() const;

private:
    enum class Stage { Consent, Play, Level, Objective, Drive, Paused, Complete, Done };
    std::optional<PlayerMove> Drive(Runtime& runtime);
    // Metres along the track of the next stop still to serve; false when there is none.
    bool NextStop(Runtime& runtime, float& at);

    Stage stage_ = Stage::Consent;
    static constexpr int kSteadyFrames = 10;
    int steadyFrames_ = 0;
    glm::vec2 lastAt_{-1.0f};
    double adSeconds_ = -1.0;  ///< real time the full-screen ad up has shown; below 0: none
    double drivingSince_ = -1.0;
    bool paused_ = false;
    bool braking_ = false;
    struct Stop {
        Ref<Behaviour> volume;
        float at = -1.0f;
    };
    std::vector<Stop> stops_;
    bool gathered_ = false;
};

}  // namespace trainsim::testing
