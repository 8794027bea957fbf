/*
 * Wraps a real backend and writes what reaches the game from outside as a journal, one line a
 * frame. Open writes the header and hooks the listeners. Each frame then needs FrameSeconds first,
 * which starts an empty frame, then PumpEvents, while events gather through Note, and last
 * Present, which writes the line. The pumping_ flag separates the player's input from input the
 * game makes itself. Finish unhooks the listeners and adds the end line.
 */
#include "platform/replay/RecordingBackend.h"

#include <charconv>
#include <cmath>

#include "platform/Platform.h"
#include "platform/replay/ContentHash.h"
#include "platform/runtime/CrashNote.h"
#include "platform/runtime/DataFile.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

namespace trainsim {

namespace {

// A float as the shortest text that reads back as the same float: most frames' events are a
// pointer's coordinates, and a float written as a double takes seventeen digits.
double Short(float value) {
    // 0.1f goes through the text "0.1" and comes back as the double 0.1; plain widening would give
    // 0.10000000149011612 in the journal.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double shortest = 0.0;
    std::from_chars(text, end, shortest);
    return shortest;
}

// The words must stay the three that EventProblem accepts for "p".
const char* PhaseName(PointerEvent::Kind kind) {
    switch (kind) {
        case PointerEvent::Kind::Down:
            return "down";
        case PointerEvent::Kind::Move:
            return "move";
        case PointerEvent::Kind::Up:
            break;
    }
    return "up";
}

// Plays through the real player and notes how each movie ended.
class RecordingMoviePlayer : public MoviePlayer {
public:
    RecordingMoviePlayer(std::unique_ptr<MoviePlayer> inner,
                         std::weak_ptr<RecordingBackend> journal,
                         std::function<void(nlohmann::json)> note)
        : inner_(std::move(inner)), journal_(std::move(journal)), note_(std::move(note)) {}

    Result<void> Play(const std::filesystem::path& path, const MovieOptions& options) override {
        Result<void> played = inner_->Play(path, options);
        // note_ reaches the backend through a bare pointer, so it may run only while the backend
        // lives. Afterwards movies still play, unrecorded.
        if (!journal_.expired()) {
            nlohmann::json event = {
                {"k", "movie"}, {"file", path.filename().string()}, {"ok", played.ok()}};
            if (!played) {
                event["error"] = played.error();
            }
            note_(std::move(event));
        }
        return played;
    }

private:
    std::unique_ptr<MoviePlayer> inner_;
    std::weak_ptr<RecordingBackend> journal_;  ///< the platform may keep the player longer
    std::function<void(nlohmann::json)> note_;
};

}  // namespace

// Call this before the game can save, or the journal would hold settings changed during play.
// Without a readable file there is no value, and the header says null.
std::optional<std::string> SettingsAtStart(const std::filesystem::path& dataDir) {
    if (const FileRead settings = ReadDataFile(dataDir / "prefs.json", kMiB)) {
        return settings.text;
    }
    return std::nullopt;
}

JournalHeader LiveJournalHeader(Runtime& runtime, const PlatformOptions& options,
                                std::string version, std::optional<std::string> settings) {
    JournalHeader header;
    header.version = std::move(version);
    header.seed = options.seed;
    header.identifier = runtime.application().identifier;
    header.productName = runtime.application().productName;
    header.online = runtime.application().internetReachable;
    // An unset option is recorded as false, because the header needs a definite true or false.
    header.simulateAds = options.simulateAds.value_or(false);
    header.assets = ContentHash(options.assetsDir);
    header.settings = std::move(settings);
    return header;
}

// Names the most specific thing hit: a list row first, then a control, then a plain graphic. Row 2
// of a list gives its path followed by "#2". Empty text means nothing was hit or there is no UI.
std::string PointerTarget(Runtime& runtime, float x, float y) {
    const UiSystem* ui = runtime.FindService<UiSystem>();
    if (ui == nullptr) {
        return {};
    }
    const UiHit hit = ui->HitTest({x, y});
    if (hit.list) {
        return hit.list->gameObject().Path() + "#" + std::to_string(hit.row);
    }
    if (hit.selectable) {
        return hit.selectable->gameObject().Path() +
               (hit.selectable->IsInteractable() ? "" : " (not interactable)");
    }
    if (hit.graphic) {
        return hit.graphic->gameObject().Path();
    }
    return {};
}

Result<std::shared_ptr<RecordingBackend>> RecordingBackend::Open(Runtime& runtime,
                                                                 std::shared_ptr<Backend> inner,
                                                                 const std::filesystem::path& file,
                                                                 const JournalHeader& header) {
    // The backend must be owned by a shared_ptr, because Watch and CreateMoviePlayer call
    // weak_from_this().
    std::shared_ptr<RecordingBackend> backend(new RecordingBackend());
    backend->runtime_ = &runtime;
    backend->inner_ = std::move(inner);
    backend->file_ = file;
    // Truncates an earlier journal of the same name. Binary mode keeps each newline a single byte,
    // as bytes_ counts it.
    backend->out_.open(file, std::ios::binary | std::ios::trunc);
    if (!backend->out_) {
        return Failure{file.string() + ": cannot be written"};
    }
    backend->Write(FormatHeader(header));
    // Flushing now brings out a refusing disk before play starts, and leaves a header on disk even
    // if the game crashes early.
    backend->Flush();
    if (!backend->good_) {
        return Failure{file.string() + ": cannot be written"};
    }
    // The listeners hold a bare pointer, so they do not keep the backend alive; Finish must remove
    // them before it goes.
    RecordingBackend* raw = backend.get();
    runtime.input().SetListener([raw](const QueuedInput& queued) {
        if (!raw->pumping_) {
            return;  // the game's own (an autopilot), which a replay does again by itself
        }
        switch (queued.kind) {
            case QueuedInput::Kind::Press:
                raw->Note({{"k", "press"}, {"a", queued.name}});
                break;
            case QueuedInput::Kind::Release:
                raw->Note({{"k", "release"}, {"a", queued.name}});
                break;
            case QueuedInput::Kind::Axis:
                raw->Note({{"k", "axis"}, {"a", queued.name}, {"v", Short(queued.value)}});
                break;
            case QueuedInput::Kind::Pointer: {
                const PointerEvent& p = queued.pointer;
                nlohmann::json event = {{"k", "pointer"},
                                        {"p", PhaseName(p.kind)},
                                        {"x", Short(p.position.x)},
                                        {"y", Short(p.position.y)}};
                if (p.pointer != 0) {
                    event["id"] = p.pointer;  // the mouse's is 0, and most are the mouse's
                }
                if (p.kind == PointerEvent::Kind::Down) {
                    // Looked up as the event arrives, while the UI is still as the player saw it.
                    event["hit"] = PointerTarget(*raw->runtime_, p.position.x, p.position.y);
                }
                raw->Note(std::move(event));
                break;
            }
        }
    });
    // These events arrive ready made and are noted without the pumping_ test.
    backend->inner_->SetListener([raw](const nlohmann::json& event) { raw->Note(event); });
    CrashNote::NameJournal(file);
    return backend;
}

RecordingBackend::~RecordingBackend() {
    Finish();
}

// The returned sink holds the backend weakly, so it may outlive it. Only dialog answers given
// while pumping are noted, as the game gives its own again in a replay; every event still goes on
// to `next`.
Trace::Sink RecordingBackend::Watch(Trace::Sink next) {
    return [weak = weak_from_this(), next = std::move(next)](const nlohmann::json& event) {
        if (const auto self = weak.lock();
            self && self->pumping_ && event.value("type", "") == "dialog-answer") {
            nlohmann::json answer = {{"k", "dialog"}, {"title", event.value("title", "")}};
            if (event.contains("button")) {
                answer["button"] = event.value("button", "");
            } else {
                answer["dismiss"] = true;
            }
            self->Note(std::move(answer));
        }
        if (next) {
            next(event);
        }
    };
}

double RecordingBackend::FrameSeconds(double measured) {
    const double seconds = std::isfinite(measured) && measured > 0.0 ? measured : 0.0;
    // Whole microseconds, in live play as in the replay: both step by the same double.
    frame_.micros = std::llround(std::min(seconds, 1e6) * 1e6);
    frame_.events.clear();
    ++frame_.frame;
    return FrameSecondsOf(frame_.micros);
}

void RecordingBackend::PumpEvents() {
    pumping_ = true;
    inner_->PumpEvents();
    pumping_ = false;
    // The request may stay set for many frames; closeNoted_ keeps it to one event.
    if (inner_->CloseRequested() && !closeNoted_) {
        closeNoted_ = true;
        Note({{"k", "close"}});
    }
}

void RecordingBackend::Present() {
    inner_->Present();
    // After Finish the picture is still shown, but a frame line behind the end line would make the
    // journal unreadable.
    if (finished_) {
        return;
    }
    Write(FormatFrame(frame_));
    ++written_;
    unflushedMicros_ += frame_.micros;
    // Flushes by recorded time instead of every frame, so a crash loses only the frames since the
    // last flush.
    if (unflushedMicros_ >= kFlushMicros) {
        Flush();
    }
}

std::unique_ptr<MoviePlayer> RecordingBackend::CreateMoviePlayer() {
    std::unique_ptr<MoviePlayer> inner = inner_->CreateMoviePlayer();
    if (!inner) {
        return nullptr;
    }
    return std::make_unique<RecordingMoviePlayer>(
        std::move(inner), weak_from_this(),
        [this](nlohmann::json event) { Note(std::move(event)); });
}

// Runs once, whether called directly or by the destructor. The flag goes up first so that nothing
// more is noted.
void RecordingBackend::Finish() {
    if (finished_) {
        return;
    }
    finished_ = true;
    runtime_->input().SetListener(nullptr);
    inner_->SetListener(nullptr);
    // Counts the lines written, not the frames begun: with frame 101 started but not presented,
    // the end line says 100, as ParseJournal expects.
    Write(FormatEnd(written_));
    Flush();
    out_.close();
    CrashNote::NameJournal({});
}

void RecordingBackend::Note(nlohmann::json event) {
    if (!finished_) {
        frame_.events.push_back(std::move(event));
    }
}

void RecordingBackend::Write(const std::string& line) {
    out_ << line << '\n';
    bytes_ += line.size() + 1;
    // Once false, good_ stays false, so one failed write marks the whole journal.
    good_ = good_ && out_.good();
}

void RecordingBackend::Flush() {
    out_.flush();
    good_ = good_ && out_.good();
    unflushedMicros_ = 0;
}

}  // namespace trainsim
