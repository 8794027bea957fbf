// Plays a checked scenario against the platform: fixed-length frames, the steps in order, and
// the trace events each step may look back on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "apps/automation/JsonText.h"
#include "apps/automation/Registry.h"
#include "platform/runtime/Trace.h"

namespace trainsim {
class Platform;
class Runtime;
class TypeRegistry;
}  // namespace trainsim

namespace trainsim::automation {

struct Step {
    std::size_t index = 0;
    std::string where;  ///< "/steps/3", for messages
    Json json;
};

struct RunnerOptions {
    double dt = 1.0 / 60.0;
    // Every loop is bounded: past this many frames in all, the step that asks for more fails.
    std::uint64_t maxFrames = 10'000'000;
    // The events kept for "traced" per step; a chatty game loses its oldest.
    std::size_t maxTracedEvents = 100'000;
};

struct RunResult {
    bool ok = true;
    std::optional<std::size_t> failedStep;
    std::string message;  ///< "step 3 {...}: why"
};

class Runner {
public:
    // Becomes the trace's sink; `forward` (the trace file) sees every event as well.
    Runner(Platform& platform, const Registry& registry, RunnerOptions options,
           Trace::Sink forward = {});
    ~Runner();  // hands the trace back to `forward` alone
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Requests the boot scene and runs the frame that loads it, so step 0 sees its objects.
    Outcome Boot();
    // Runs the steps in order and stops at the first that fails.
    RunResult Run(const std::vector<Step>& steps);

    // ----- for step and condition handlers
    Platform& platform() const { return *platform_; }
    Runtime& runtime() const;
    const TypeRegistry& types() const;
    double dt() const { return options_.dt; }
    std::uint64_t framesRun() const { return framesRun_; }

    // One frame; fails once the game has quit or the frame budget is spent.
    Outcome Frame();
    Outcome Frames(std::uint64_t count);
    // Frames until game time has advanced by at least `seconds`. While the game is paused
    // (time scale 0) a frame counts its own length, so a wait still ends.
    Outcome Seconds(double seconds);
    // Frames until `condition` holds, checked before each frame and after it.
    Outcome Until(const Json& condition, double timeoutSeconds);
    Outcome Evaluate(const Json& condition);

    // The trace events since the previous step began (the runner's own step lines aside).
    bool AnyTraced(const std::function<bool(const Json&)>& match) const;
    std::size_t TracedCount() const { return earlier_.size() + current_.size(); }

    // Label texts a note step kept, by object path, for "unchanged" to compare against.
    void Note(const std::string& path, std::string text) { notes_[path] = std::move(text); }
    const std::string* Noted(const std::string& path) const {
        const auto it = notes_.find(path);
        return it == notes_.end() ? nullptr : &it->second;
    }

private:
    void Observe(const Json& event);
    // Frames until `done` says so (Pass), a frame fails (that failure), or the game time given
    // has passed (nullopt); the clock as in Seconds.
    std::optional<Outcome> RunFor(double seconds, const std::function<bool()>& done);

    Platform* platform_;        ///< outlives the runner
    const Registry* registry_;  ///< likewise
    RunnerOptions options_;
    Trace::Sink forward_;
    std::uint64_t framesRun_ = 0;
    std::deque<Json> earlier_;  ///< events of the previous step
    std::deque<Json> current_;  ///< events of this step
    std::map<std::string, std::string> notes_;
};

}  // namespace trainsim::automation
