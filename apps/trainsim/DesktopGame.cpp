// Starts the game as trainsim-headless does, on the desktop backend: scripted runs go through the
// shared runner, live play through a real-time loop; both drive their frames the same way.
#include "apps/trainsim/DesktopGame.h"

#include <SDL.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "apps/automation/AssetLookup.h"
#include "apps/automation/CommandLine.h"
#include "apps/automation/HeadlessApp.h"
#include "apps/automation/Registry.h"
#include "apps/automation/Runner.h"
#include "apps/automation/TraceFile.h"
#include "apps/game/Game.h"
#include "apps/trainsim/DesktopSession.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/prefs/DataFolderLock.h"
#include "platform/replay/RecordingBackend.h"
#include "platform/runtime/CrashNote.h"
#include "platform/runtime/LogFile.h"

namespace trainsim::app {

namespace {

using automation::exit_code::kFailed;
using automation::exit_code::kHeld;
using automation::exit_code::kMalformed;

// The scenario step that writes what the window shows.
void RegisterScreenshotStep(automation::Registry& registry) {
    automation::StepHandler step;
    step.validate = [](const automation::Json& json, const std::string& where,
                       automation::Checker& check) {
        check.String(json.at("screenshot"), where + "/screenshot", "a file name");
    };
    step.execute = [](const automation::Json& json, automation::Runner& runner) {
        // Goes through the platform's current backend. A picture that cannot be taken fails the
        // step with the backend's own error text.
        const Result<void> taken =
            runner.platform().backend().Screenshot(json.at("screenshot").get<std::string>());
        if (!taken) {
            return automation::Outcome::Fail(taken.error());
        }
        return automation::Outcome::Pass();
    };
    registry.AddStep("screenshot", std::move(step));
}

// Plays in real time until the window closes or the game quits. Start-up problems return
// kMalformed before the first frame, a journal that could not be written in full returns kFailed,
// and a normal end returns kHeld. The locals are destroyed in reverse order, so their order of
// declaration matters here.
int PlayLive(const DesktopArgs& desktop, const std::vector<std::filesystem::path>& assetSearch,
             std::ostream& out, std::ostream& err) {
    std::vector<std::string> rest = desktop.rest;
    rest.insert(rest.end(), {"--frames", "0"});  // the shared parser's options, then play
    const automation::ParsedCommandLine parsed =
        automation::ParseCommandLine(rest, TRAINSIM_ASSETS_DIR);
    if (!parsed.errors.empty()) {
        for (const std::string& error : parsed.errors) {
            err << error << '\n';
        }
        err << DesktopUsage();
        return kMalformed;
    }
    const automation::HeadlessOptions& o = parsed.options;
    // A folder named with --assets is handed over as the player's choice; otherwise the search
    // list alone is passed on.
    const automation::AssetLookup assets =
        automation::FindAssets(o.assetsGiven ? std::optional(o.assets) : std::nullopt, assetSearch);
    if (!assets.found) {
        err << "trainsim: " << assets.problem << '\n';
        return kMalformed;
    }
    PlatformOptions options;
    options.assetsDir = *assets.found;
    options.dataDir = o.dataDir.value_or(DefaultDataDir());
    if (o.seed) {
        options.seed = *o.seed;
    }
    if (o.offline) {
        options.online = false;
    }
    options.identifier = o.identifier;
    options.productName = o.productName;
    options.registerGameTypes = RegisterGameTypes;
    options.simulateAds = true;  // nobody scripts the networks in live play
    // A trace of live play, to set beside its replay's.
    automation::TraceFile trace;
    if (!o.trace.empty()) {
        if (std::string error; !trace.Open(o.trace, error)) {
            err << "--trace: " << error << '\n';
            return kMalformed;
        }
        // The sink holds `trace` by reference, so `trace` is declared before the platform and
        // outlives it.
        options.traceSink =
            CrashNote::KeepTrace([&trace](const nlohmann::json& event) { trace.Write(event); });
    }
    // Every line goes to the log file (for a bug report) and the crash note's last lines.
    const auto logFile = std::make_shared<LogFile>(LogFile::Options{LogFile::DefaultPath()});
    options.logSink = CrashNote::KeepLog(
        [&err, toFile = LogFile::SinkFor(logFile)](LogLevel level, const std::string& text) {
            toFile(level, text);
            // Info lines go to the log file only; warnings and errors reach the terminal too.
            if (level != LogLevel::Info) {
                err << (level == LogLevel::Error ? "error: " : "warning: ") << text << '\n';
            }
        });
    // A second copy on the same folder would cost the first one's progress: say so where a
    // player starting the game from a menu sees it, not only on the terminal.
    auto lock = DataFolderLock::Acquire(options.dataDir);
    if (!lock) {
        err << "trainsim: " << lock.error() << '\n';
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Train Sim", lock.error().c_str(), nullptr);
        return kMalformed;
    }
    const CrashNote crashNote(options.dataDir);
    // The settings as they stand before the game reads (and may mend) them: a replay starts
    // from these.
    const std::optional<std::string> settingsAtStart = SettingsAtStart(options.dataDir);
    std::vector<std::string> problems;
    auto platform = Platform::Create(options, problems);
    // Prints the whole list before giving up, so the assets can be mended in one go.
    for (const std::string& problem : problems) {
        err << problem << '\n';
    }
    if (!problems.empty()) {
        err << problems.size() << " problem(s) in the assets; the game cannot start\n";
        return kMalformed;
    }
    // Passes on an earlier run's crash as a warning. It goes through the runtime's log, so it has
    // to wait until the platform exists.
    if (const auto crashed = CrashNote::Unreported(options.dataDir)) {
        platform->runtime().log().Warning(*crashed);
    }
    // Only live play names files for the controls and the window's state; scripted runs open the
    // desktop without them.
    const auto backend =
        OpenDesktop(*platform, desktop, /*live=*/true,
                    {options.dataDir / "controls.json", options.dataDir / "window.json"});
    Runtime& runtime = platform->runtime();
    std::shared_ptr<RecordingBackend> recorder;
    if (!desktop.record.empty()) {
        const JournalHeader header = LiveJournalHeader(
            runtime, options, std::string(automation::ProgramVersion()), settingsAtStart);
        auto opened = RecordingBackend::Open(runtime, backend, desktop.record, header);
        if (!opened) {
            err << "--record: " << opened.error() << '\n';
            return kMalformed;
        }
        recorder = std::move(opened).value();
        // The recorder sits between the platform and the real backend, and also on the trace. It
        // is given the earlier sink, which is empty without --trace, because SetSink puts its own
        // in that place.
        runtime.trace().SetSink(recorder->Watch(options.traceSink));
        platform->UseBackend(recorder);
    } else {
        platform->UseBackend(backend);
    }
    // Made once the backend is in place and before Boot, so the game boots from fresh statics. It
    // works on the platform and, declared after it, ends first.
    GameSession game(*platform);
    platform->Boot();

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const auto frameBudget = std::chrono::microseconds(16'667);
    // Both ways out are tested between frames, so a frame that has begun is finished.
    while (!backend->CloseRequested() && !runtime.application().quitRequested()) {
        const auto now = Clock::now();
        // Each frame is told the real time since the last one began; the first gets almost zero,
        // as `last` was set just before the loop.
        platform->Frame(std::chrono::duration<double>(now - last).count());
        last = now;
        // Without vsync the loop keeps itself to 60 frames a second.
        if (!backend->window().vsync()) {
            // The deadline counts from the frame's start, so its work is included: after 5 ms of
            // work the sleep is about 11.7 ms, and after 20 ms there is none.
            std::this_thread::sleep_until(now + frameBudget);
        }
    }
    // Called while the session, the platform and the folder lock are still alive, and before the
    // recorder is finished.
    runtime.Quit();  // the settings are written
    backend->SaveWindowState();
    out << "trainsim: " << runtime.time().frameCount() << " frames played\n";
    if (recorder) {
        recorder->Finish();
        out << "trainsim: journal " << desktop.record.string() << ": " << recorder->frames()
            << " frames, " << recorder->bytesWritten() << " bytes\n";
        if (!recorder->good()) {
            err << "--record: the journal could not be written in full\n";
            return kFailed;
        }
    }
    return kHeld;
}

}  // namespace

// Sorts a run into help, a usage error, live play or a scripted run, in that order. Help comes
// before errors, so "--help --quality 9" prints the usage and returns kHeld.
int RunDesktop(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const std::vector<std::filesystem::path>& assetSearch) {
    // An empty search list falls back to the assets folder fixed when the program was built.
    const std::vector<std::filesystem::path> search =
        assetSearch.empty() ? std::vector<std::filesystem::path>{TRAINSIM_ASSETS_DIR} : assetSearch;
    const DesktopArgs desktop = ParseDesktopArgs(args);
    if (desktop.help) {
        out << DesktopUsage();
        return kHeld;
    }
    if (!desktop.errors.empty()) {
        for (const std::string& error : desktop.errors) {
            err << error << '\n';
        }
        return kMalformed;
    }
    if (desktop.live) {
        return PlayLive(desktop, search, out, err);
    }
    automation::HeadlessSetup setup;
    setup.program = "trainsim";
    setup.defaultAssets = TRAINSIM_ASSETS_DIR;
    setup.assetSearch = search;
    DescribeGame(setup);
    // Set after DescribeGame because it replaces the step registration wholesale. That is why it
    // calls RegisterGameSteps itself: without that call, "state" and "autopilot" would be unknown
    // to desktop scenarios.
    setup.registerSteps = [](automation::Registry& registry) {
        RegisterGameSteps(registry);
        RegisterScreenshotStep(registry);
    };
    // Holds its own copy of the parsed flags, so the callback does not depend on this function's
    // locals.
    setup.makeBackend = [desktop](Platform& platform) -> std::shared_ptr<Backend> {
        return OpenDesktop(platform, desktop, /*live=*/false);
    };
    // Only `rest` goes on to the shared runner; the desktop's own flags have been taken out and
    // reach the run through makeBackend.
    return automation::RunHeadless(desktop.rest, setup, out, err);
}

}  // namespace trainsim::app
