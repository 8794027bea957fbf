// Live play recorded in-process and its replay: the headless runner on a journal, and the lines
// of a trace that a replay must reproduce.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/headless/HeadlessBackend.h"
#include "tests/apps/PlayerHands.h"

namespace trainsim::testing {

// The player's moves as a window's devices give them to the game, in the pump of a frame: a
// click's release comes a frame after its press, a key under a dialog or a full-screen ad
// does not reach the game, and an answer to a dialog is the dialog overlay's.
class PlayerDevices : public HeadlessBackend {
public:
    explicit PlayerDevices(Runtime& runtime) : HeadlessBackend(&runtime), runtime_(&runtime) {}

    void PumpEvents() override;
    void Present() override { Follow(); }
    bool CloseRequested() const override { return closed_; }
    bool OverlayCovers() const override;

    Player player;
    bool closes = true;  ///< false: the player stays once done, and the window stays open
    // The window's close button in the next pump, whatever the player does.
    void CloseInNextFrame() { closed_ = true; }

private:
    void Follow();
    void CloseAd();

    Runtime* runtime_;
    std::optional<glm::vec2> releaseAt_;
    bool closed_ = false;
    bool fullScreenAd_ = false;
};

struct LiveRun {
    std::vector<nlohmann::json> trace;
    std::uint64_t frames = 0;
    bool done = false;  ///< the player closed the window
    std::string stage;  ///< where the player was at the end
};

// Plays the shipped game live on PlayerDevices at `dt` a frame, recording `journal`, on the data
// folder `dataDir` (its settings as they are), until the player closes the window or
// `maxFrames` have run; with `closes` false, the player stays on after the level and closes the
// window in the last of them.
LiveRun RecordLive(const std::filesystem::path& journal, const std::filesystem::path& dataDir,
                   double dt, std::uint64_t maxFrames, bool closes = true);

struct ReplayRun {
    int code = -1;
    std::string out;
    std::string err;
    std::vector<nlohmann::json> trace;
};

// trainsim-headless --replay `journal` --trace, in-process; `more` are further flags.
ReplayRun ReplayHeadless(const std::filesystem::path& journal, const std::filesystem::path& trace,
                         const std::vector<std::string>& more = {});

// The game's own events of a trace (state, prefs, analytics, sound, ad, dialog, scene,
// resource, log), as text a failure can show.
std::vector<std::string> GameEvents(const std::vector<nlohmann::json>& trace);

// A fresh, empty folder for one test's files.
std::filesystem::path FreshFolder(const std::string& name);

}  // namespace trainsim::testing
