#include "apps/automation/Runner.h"

#include "platform/Platform.h"

namespace trainsim::automation {

Runner::Runner(Platform& platform, const Registry& registry, RunnerOptions options,
               Trace::Sink forward)
    : platform_(&platform), registry_(&registry), options_(options), forward_(std::move(forward)) {
    platform_->runtime().trace().SetSink([this](const Json& event) {
        if (forward_) {
            forward_(event);
        }
        Observe(event);
    });
}

Runner::~Runner() {
    platform_->runtime().trace().SetSink(forward_);
}

Runtime& Runner::runtime() const {
    return platform_->runtime();
}

const TypeRegistry& Runner::types() const {
    return platform_->types();
}

void Runner::Observe(const Json& event) {
    const auto type = event.find("type");
    if (type != event.end() && (*type == "step" || *type == "result")) {
        return;
    }
    current_.push_back(event);
    if (current_.size() > options_.maxTracedEvents) {
        current_.pop_front();
    }
}

bool Runner::AnyTraced(const std::function<bool(const Json&)>& match) const {
    for (const auto* events : {&earlier_, &current_}) {
        for (const Json& event : *events) {
            if (match(event)) {
                return true;
            }
        }
    }
    return false;
}

Outcome Runner::Boot() {
    platform_->Boot();
    return Frame();
}

Outcome Runner::Frame() {
    Runtime& rt = runtime();
    if (rt.application().quitRequested()) {
        return Outcome::Fail("the game has quit");
    }
    if (framesRun_ >= options_.maxFrames) {
        return Outcome::Fail("the scenario has run all of its " +
                             std::to_string(options_.maxFrames) + " frames");
    }
    platform_->Frame(options_.dt);
    ++framesRun_;
    return Outcome::Pass();
}

Outcome Runner::Frames(std::uint64_t count) {
    for (std::uint64_t i = 0; i < count; ++i) {
        if (Outcome frame = Frame(); !frame.ok) {
            return frame;
        }
    }
    return Outcome::Pass();
}

std::optional<Outcome> Runner::RunFor(double seconds, const std::function<bool()>& done) {
    const std::int64_t target = Time::ToTicks(seconds);
    const std::int64_t frameTicks = Time::ToTicks(options_.dt);
    std::int64_t elapsed = 0;
    while (elapsed < target) {
        const std::int64_t before = runtime().time().ticks();
        if (Outcome frame = Frame(); !frame.ok) {
            return frame;
        }
        const std::int64_t advanced = runtime().time().ticks() - before;
        elapsed += advanced > 0 ? advanced : frameTicks;
        if (done && done()) {
            return Outcome::Pass();
        }
    }
    return std::nullopt;
}

Outcome Runner::Seconds(double seconds) {
    return RunFor(seconds, nullptr).value_or(Outcome::Pass());
}

Outcome Runner::Until(const Json& condition, double timeoutSeconds) {
    Outcome verdict = Evaluate(condition);
    if (verdict.ok) {
        return verdict;
    }
    const std::optional<Outcome> run = RunFor(timeoutSeconds, [&] {
        verdict = Evaluate(condition);
        return verdict.ok;
    });
    if (!run) {
        return Outcome::Fail("not met within " + Brief(Json(timeoutSeconds)) +
                             " s of game time: " + verdict.message);
    }
    return run->ok ? verdict
                   : Outcome::Fail(run->message + " while waiting (" + verdict.message + ")");
}

Outcome Runner::Evaluate(const Json& condition) {
    return registry_->Condition(condition).evaluate(condition, *this);
}

RunResult Runner::Run(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        runtime().trace().Emit("step", {{"index", step.index}, {"step", step.json}});
        earlier_ = std::move(current_);
        current_.clear();
        Outcome outcome;
        try {
            const StepHandler& handler = registry_->Step(step.json);
            outcome = handler.execute(step.json, *this);
            if (outcome.ok && handler.acts) {
                outcome = Frame();
            }
        } catch (const std::exception& e) {
            outcome = Outcome::Fail(std::string("threw: ") + e.what());
        } catch (...) {
            outcome = Outcome::Fail("threw something that is not an exception");
        }
        if (!outcome.ok) {
            return {false, step.index,
                    "step " + std::to_string(step.index) + " " + Brief(step.json) + ": " +
                        outcome.message};
        }
    }
    return {};
}

}  // namespace trainsim::automation
