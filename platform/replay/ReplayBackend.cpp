#include "platform/replay/ReplayBackend.h"

#include "platform/adnetworks/AdNetworks.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/replay/RecordingBackend.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

namespace {

std::optional<AdKind> AdKindNamed(const std::string& name) {
    const auto names = EnumNamesOf(AdKind{});
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<AdKind>(i);
        }
    }
    return std::nullopt;
}

PointerEvent::Kind PhaseNamed(const std::string& name) {
    if (name == "down") {
        return PointerEvent::Kind::Down;
    }
    return name == "move" ? PointerEvent::Kind::Move : PointerEvent::Kind::Up;
}

std::string Quoted(const std::string& what) {
    return what.empty() ? std::string("nothing") : what;
}

// Ends each movie as the journal says it ended in live play.
class ReplayMoviePlayer : public MoviePlayer {
public:
    explicit ReplayMoviePlayer(std::weak_ptr<ReplayBackend> replay) : replay_(std::move(replay)) {}

    Result<void> Play(const std::filesystem::path& path, const MovieOptions& /*options*/) override {
        const auto replay = replay_.lock();
        if (!replay) {
            return Failure{"the replay is over"};
        }
        const std::optional<nlohmann::json> ended = replay->TakeMovie(path.filename().string());
        if (!ended) {
            return Failure{"the journal has no such movie here"};
        }
        if (!ended->value("ok", false)) {
            return Failure{ended->value("error", std::string("it did not play"))};
        }
        return {};
    }

private:
    std::weak_ptr<ReplayBackend> replay_;
};

}  // namespace

ReplayBackend::ReplayBackend(Runtime& runtime, Journal journal, std::shared_ptr<Backend> inner)
    : runtime_(&runtime), journal_(std::move(journal)), inner_(std::move(inner)) {}

double ReplayBackend::FrameSeconds(double /*measured*/) {
    if (current_ != nullptr && !movies_.empty() && !divergence_) {
        Diverge(movies_.front(), "the game did not play it");
    }
    movies_.clear();
    if (finished()) {
        current_ = nullptr;
        return 0.0;
    }
    current_ = &journal_.frames[next_++];
    for (const nlohmann::json& event : current_->events) {
        if (event.value("k", "") == "movie") {
            movies_.push_back(event);
        }
    }
    return FrameSecondsOf(current_->micros);
}

void ReplayBackend::PumpEvents() {
    inner_->PumpEvents();
    Follow();
    if (current_ == nullptr) {
        return;
    }
    for (const nlohmann::json& event : current_->events) {
        if (divergence_) {
            return;
        }
        Apply(event);
    }
}

void ReplayBackend::Present() {
    inner_->Present();
    Follow();
}

bool ReplayBackend::OverlayCovers() const {
    const auto* dialogs = runtime_->FindService<Dialogs>();
    return fullScreenAd_ || (dialogs != nullptr && dialogs->IsOpen());
}

std::unique_ptr<MoviePlayer> ReplayBackend::CreateMoviePlayer() {
    return std::make_unique<ReplayMoviePlayer>(weak_from_this());
}

void ReplayBackend::Follow() {
    auto* networks = runtime_->FindService<AdNetworks>();
    const std::optional<ShownAd> shown = networks ? networks->Showing() : std::nullopt;
    fullScreenAd_ = shown && shown->kind != AdKind::banner;
}

std::optional<nlohmann::json> ReplayBackend::TakeMovie(const std::string& file) {
    if (divergence_) {
        return std::nullopt;
    }
    if (movies_.empty()) {
        Diverge("the game plays the movie " + file + ", which the journal does not have here");
        return std::nullopt;
    }
    nlohmann::json movie = movies_.front();
    movies_.pop_front();
    if (movie.value("file", "") != file) {
        Diverge(movie, "the game plays " + file + " instead");
        return std::nullopt;
    }
    return movie;
}

void ReplayBackend::Diverge(const std::string& why) {
    if (!divergence_) {
        const std::uint64_t frame = current_ != nullptr ? current_->frame : next_;
        divergence_ = "frame " + std::to_string(frame) + ": " + why;
    }
}

void ReplayBackend::Diverge(const nlohmann::json& event, const std::string& why) {
    Diverge(DescribeEvent(event) + ": " + why);
}

void ReplayBackend::Apply(const nlohmann::json& event) {
    const std::string kind = event.at("k").get<std::string>();
    Input& input = runtime_->input();
    if (kind == "press") {
        input.QueuePress(event.at("a").get<std::string>());
    } else if (kind == "release") {
        input.QueueRelease(event.at("a").get<std::string>());
    } else if (kind == "axis") {
        input.QueueAxis(event.at("a").get<std::string>(), event.at("v").get<float>());
    } else if (kind == "pointer") {
        PointerEvent pointer;
        pointer.kind = PhaseNamed(event.at("p").get<std::string>());
        pointer.position = {event.at("x").get<float>(), event.at("y").get<float>()};
        pointer.pointer = event.value("id", 0);
        if (event.contains("hit")) {
            const std::string recorded = event.at("hit").get<std::string>();
            const std::string now =
                PointerTarget(*runtime_, pointer.position.x, pointer.position.y);
            if (now != recorded) {
                Diverge(event, "here it lands on " + Quoted(now));
                return;
            }
        }
        input.QueuePointer(pointer);
    } else if (kind == "dialog") {
        auto* dialogs = runtime_->FindService<Dialogs>();
        const NativeDialog* open = dialogs != nullptr ? dialogs->Current() : nullptr;
        const std::string title = event.at("title").get<std::string>();
        if (open == nullptr) {
            Diverge(event, "no dialog is open");
        } else if (open->title != title) {
            Diverge(event, "the dialog open is \"" + open->title + "\"");
        } else if (event.contains("button")) {
            if (!dialogs->Press(event.at("button").get<std::string>())) {
                Diverge(event, "the dialog has no such button");
            }
        } else {
            dialogs->Dismiss();
        }
    } else if (kind == "ad") {
        auto* networks = runtime_->FindService<AdNetworks>();
        const std::optional<ShownAd> shown = networks ? networks->Showing() : std::nullopt;
        const std::string network = event.at("network").get<std::string>();
        const std::optional<AdKind> adKind = AdKindNamed(event.at("kind").get<std::string>());
        if (!shown || shown->network != network || !adKind || shown->kind != *adKind) {
            Diverge(event, shown ? "the ad showing is " + shown->network + "'s " +
                                       std::string(AdKindName(shown->kind))
                                 : std::string("no ad is showing"));
            return;
        }
        SandboxReport report;
        report.kind = *adKind;
        report.event = event.at("event").get<std::string>();
        networks->Report(network, std::move(report));
    } else if (kind == "suspend") {
        runtime_->Suspend();
    } else if (kind == "resume") {
        runtime_->Resume();
    } else if (kind == "close") {
        closed_ = true;
    }
    // Movies end during the step, through the movie player.
}

}  // namespace trainsim
