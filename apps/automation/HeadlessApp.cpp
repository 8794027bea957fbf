#include "apps/automation/HeadlessApp.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "apps/automation/AssetLookup.h"
#include "apps/automation/Builtins.h"
#include "apps/automation/CommandLine.h"
#include "apps/automation/Registry.h"
#include "apps/automation/Runner.h"
#include "apps/automation/ScenarioFile.h"
#include "apps/automation/TraceFile.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/prefs/DataFolderLock.h"
#include "platform/replay/ContentHash.h"
#include "platform/replay/ReplayBackend.h"
#include "platform/runtime/CrashNote.h"
#include "platform/runtime/DataError.h"

namespace trainsim::automation {

namespace {

Registry MakeRegistry(const HeadlessSetup& setup) {
    Registry registry;
    RegisterBuiltins(registry);
    if (setup.registerSteps) {
        setup.registerSteps(registry);
    }
    return registry;
}

std::unique_ptr<TypeRegistry> MakeTypes(const HeadlessSetup& setup) {
    auto types = std::make_unique<TypeRegistry>();
    RegisterPlatformTypes(*types);
    if (setup.registerGameTypes) {
        setup.registerGameTypes(*types);
    }
    return types;
}

PlatformOptions MakePlatformOptions(const HeadlessOptions& o, const Scenario& scenario,
                                    const HeadlessSetup& setup) {
    PlatformOptions options;
    options.assetsDir = o.assets;
    options.dataDir = o.dataDir.value_or(DefaultDataDir());
    if (const auto seed = o.seed ? o.seed : scenario.seed) {
        options.seed = *seed;
    }
    options.online = o.offline ? std::optional<bool>(false) : scenario.online;
    options.identifier = o.identifier;
    options.productName = o.productName;
    options.registerGameTypes = setup.registerGameTypes;
    return options;
}

std::vector<std::filesystem::path> JsonFilesUnder(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        return files;
    }
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".json") {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Error lines reach the terminal as well as the trace: they usually explain the failure.
Log::Sink EchoErrors(std::ostream& err) {
    return [&err](LogLevel level, const std::string& text) {
        if (level == LogLevel::Error) {
            err << "error: " << text << '\n';
        }
    };
}

int CheckAssets(const HeadlessOptions& o, const HeadlessSetup& setup, std::ostream& out,
                std::ostream& err) {
    PlatformOptions options;
    options.assetsDir = o.assets;  // no data directory: a check writes nothing
    options.registerGameTypes = setup.registerGameTypes;
    std::vector<std::string> problems;
    const auto platform = Platform::Create(options, problems);
    const bool loaded = problems.empty();
    for (const std::string& name : setup.requiredConfigs) {
        if (loaded && platform->assets().Config(name) == nullptr) {
            problems.push_back(DataError::Format((o.assets / (name + ".json")).string(), "",
                                                 "no such file, and the game needs it"));
        }
    }
    if (loaded && setup.checkGameData) {
        for (std::string& problem : setup.checkGameData(*platform)) {
            problems.push_back(std::move(problem));
        }
    }
    // The game reads its own configuration (the ads set-up) when it starts: start it once.
    if (problems.empty() && setup.startGame) {
        try {
            setup.startGame(*platform);
        } catch (const std::exception& e) {
            problems.push_back(e.what());
        }
    }

    // The shipped scenarios are data too: a demo that no longer parses is a broken build.
    const Registry registry = MakeRegistry(setup);
    for (const auto& file : JsonFilesUnder(o.assets / "scenarios")) {
        std::vector<Problem> found;
        if (const auto json = ReadScenarioFile(file, found)) {
            CheckScenario(*json, registry, platform->types(), found);
        }
        for (const Problem& p : found) {
            problems.push_back(FormatProblem(file.string(), p));
        }
    }
    const std::size_t files = JsonFilesUnder(o.assets).size();
    for (const std::string& problem : problems) {
        err << problem << '\n';
    }
    if (!problems.empty()) {
        err << "assets: " << problems.size() << " problem(s) in " << files << " files checked\n";
        return exit_code::kMalformed;
    }
    out << "assets: " << files << " files checked, no problems\n";
    return exit_code::kHeld;
}

// What a scenario or smoke run shares: the trace file and where messages go.
class Session {
public:
    Session(std::ostream& out, std::ostream& err) : out_(&out), err_(&err) {}

    bool OpenTrace(const std::filesystem::path& path) {
        std::string error;
        if (path.empty() || trace_.Open(path, error)) {
            return true;
        }
        *err_ << "--trace: " << error << '\n';
        return false;
    }

    // The run's last line, when no game clock exists yet.
    int Stop(int code, const std::string& message) {
        trace_.Write("result", {{"ok", code == exit_code::kHeld}, {"message", message}});
        return code;
    }

    // Every event goes to the file; prints show on the terminal too.
    Trace::Sink Sink() {
        return [this](const Json& event) {
            trace_.Write(event);
            if (event.value("type", "") == "print") {
                *out_ << "print " << event.value("what", "") << ": "
                      << (event.contains("missing") ? Dump(event.at("missing"))
                                                    : Dump(event.value("value", Json())))
                      << '\n';
            }
        };
    }

    // Quits the game (the settings are written) and closes the trace with the result.
    int Finish(Runtime& runtime, int code, const std::string& message) {
        runtime.Quit();
        runtime.trace().Emit("result", {{"ok", code == exit_code::kHeld}, {"message", message}});
        if (!trace_.Good()) {
            *err_ << "the trace could not be written in full\n";
            return exit_code::kFailed;
        }
        return code;
    }

private:
    std::ostream* out_;
    std::ostream* err_;
    TraceFile trace_;
};

// The platform (with its backend) and the game bound to it; the game lets go first, the data
// folder's lock last.
struct RunningGame {
    std::shared_ptr<DataFolderLock> lock;
    std::unique_ptr<CrashNote> crashNote;
    std::unique_ptr<Platform> platform;
    std::shared_ptr<void> game;
};

std::unique_ptr<RunningGame> Start(PlatformOptions options, const HeadlessSetup& setup,
                                   Session& session, std::ostream& err, std::string& summary) {
    options.traceSink = CrashNote::KeepTrace(session.Sink());
    options.logSink = CrashNote::KeepLog(EchoErrors(err));
    auto running = std::make_unique<RunningGame>();
    // Before the settings are read: a second copy on the folder must not touch its files.
    if (!options.dataDir.empty()) {
        auto lock = DataFolderLock::Acquire(options.dataDir);
        if (!lock) {
            summary = lock.error();
            err << setup.program << ": " << summary << '\n';
            return nullptr;
        }
        running->lock = std::move(lock).value();
        running->crashNote = std::make_unique<CrashNote>(options.dataDir);
    }
    std::vector<std::string> problems;
    auto platform = Platform::Create(options, problems);
    for (const std::string& problem : problems) {
        err << problem << '\n';
    }
    if (!problems.empty()) {
        summary =
            std::to_string(problems.size()) + " problem(s) in the assets; the game cannot start";
        err << summary << '\n';
        return nullptr;
    }
    if (!options.dataDir.empty()) {
        if (const auto crashed = CrashNote::Unreported(options.dataDir)) {
            platform->runtime().log().Warning(*crashed);
        }
    }
    if (setup.makeBackend) {
        platform->UseBackend(setup.makeBackend(*platform));
    }
    if (setup.startGame) {
        running->game = setup.startGame(*platform);
    }
    running->platform = std::move(platform);
    return running;
}

int PlayScenario(Session& session, const HeadlessOptions& o, const HeadlessSetup& setup,
                 std::ostream& out, std::ostream& err) {
    const std::string file = o.scenario.string();
    const Registry registry = MakeRegistry(setup);
    std::vector<Problem> problems;
    Scenario scenario;
    if (const auto json = ReadScenarioFile(o.scenario, problems)) {
        scenario = CheckScenario(*json, registry, *MakeTypes(setup), problems);
    }
    if (!problems.empty()) {
        for (const Problem& p : problems) {
            err << FormatProblem(file, p) << '\n';
        }
        return session.Stop(exit_code::kMalformed, FormatProblem(file, problems.front()));
    }

    std::string summary;
    const auto running =
        Start(MakePlatformOptions(o, scenario, setup), setup, session, err, summary);
    if (!running) {
        return session.Stop(exit_code::kMalformed, summary);
    }
    Platform* platform = running->platform.get();
    Runtime& runtime = platform->runtime();
    RunnerOptions runnerOptions;
    runnerOptions.dt = o.dt.value_or(scenario.dt.value_or(runnerOptions.dt));
    Runner runner(*platform, registry, runnerOptions, session.Sink());

    try {
        RunResult result;
        if (Outcome boot = runner.Boot(); !boot.ok) {
            result = {false, std::nullopt, "boot: " + boot.message};
        } else {
            result = runner.Run(scenario.steps);
        }
        if (!result.ok) {
            err << file << ": " << result.message << '\n';
            return session.Finish(runtime, exit_code::kFailed, result.message);
        }
        const std::string message = std::to_string(scenario.steps.size()) + " steps held in " +
                                    std::to_string(runner.framesRun()) + " frames";
        out << file << ": " << message << '\n';
        return session.Finish(runtime, exit_code::kHeld, message);
    } catch (const std::exception& e) {
        err << file << ": the run threw: " << e.what() << '\n';
        return session.Finish(runtime, exit_code::kFailed,
                              std::string("the run threw: ") + e.what());
    }
}

int PlayFrames(Session& session, const HeadlessOptions& o, const HeadlessSetup& setup,
               std::ostream& out, std::ostream& err) {
    std::string summary;
    const auto running =
        Start(MakePlatformOptions(o, Scenario{}, setup), setup, session, err, summary);
    if (!running) {
        return session.Stop(exit_code::kMalformed, summary);
    }
    Platform* platform = running->platform.get();
    const Registry registry = MakeRegistry(setup);
    RunnerOptions runnerOptions;
    runnerOptions.dt = o.dt.value_or(runnerOptions.dt);
    Runner runner(*platform, registry, runnerOptions, session.Sink());
    platform->Boot();
    const Outcome ran = runner.Frames(o.frames);
    const std::string message = ran.ok ? std::to_string(o.frames) + " frames run" : ran.message;
    (ran.ok ? out : err) << message << '\n';
    return session.Finish(platform->runtime(), ran.ok ? exit_code::kHeld : exit_code::kFailed,
                          message);
}

// The replay's data folder: the one asked for, which must hold nothing yet, or a temporary one
// that goes with the replay.
class ReplayFolder {
public:
    ReplayFolder() = default;
    ReplayFolder(const ReplayFolder&) = delete;
    ReplayFolder& operator=(const ReplayFolder&) = delete;
    ~ReplayFolder() {
        if (temporary_) {
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
        }
    }

    // Fails saying why the folder cannot be the replay's.
    Result<void> Make(const std::optional<std::filesystem::path>& asked) {
        std::error_code ec;
        if (asked) {
            path_ = *asked;
            if (std::filesystem::exists(path_, ec) && !std::filesystem::is_empty(path_, ec)) {
                return Failure{"--data-dir: a replay starts on a fresh folder, and " +
                               path_.string() + " holds files already"};
            }
        } else {
            const auto base = std::filesystem::temp_directory_path(ec);
            for (int attempt = 0; attempt < 1000 && path_.empty(); ++attempt) {
                auto candidate = base / ("trainsim-replay-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(attempt));
                if (std::filesystem::create_directory(candidate, ec)) {
                    path_ = candidate;
                }
            }
            temporary_ = !path_.empty();
        }
        std::filesystem::create_directories(path_, ec);
        if (path_.empty() || !std::filesystem::is_directory(path_, ec)) {
            return Failure{"no folder for the replay's data: " + path_.string()};
        }
        return {};
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    bool temporary_ = false;
};

int PlayReplay(Session& session, const HeadlessOptions& o, const HeadlessSetup& setup,
               std::ostream& out, std::ostream& err) {
    const std::string file = o.replay.string();
    const auto refuse = [&](const std::string& message) {
        err << message << '\n';
        return session.Stop(exit_code::kMalformed, message);
    };
    Result<Journal> read = ReadJournalFile(o.replay);
    if (!read) {
        return refuse(read.error());
    }
    const Journal& journal = read.value();
    const JournalHeader& header = journal.header;
    if (header.version != ProgramVersion()) {
        return refuse(file + ": recorded by trainsim " + header.version + ", this is trainsim " +
                      std::string(ProgramVersion()) + ": replay it with the version that made it");
    }
    if (const std::string hash = ContentHash(o.assets); hash != header.assets) {
        return refuse(file + ": recorded with other assets (content hash " + header.assets +
                      "); the assets in " + o.assets.string() + " hash " + hash);
    }
    ReplayFolder folder;
    if (const Result<void> made = folder.Make(o.dataDir); !made) {
        return refuse(made.error());
    }
    if (header.settings) {
        std::ofstream prefs(folder.path() / "prefs.json", std::ios::binary);
        prefs << *header.settings;
        if (!prefs) {
            return refuse("the recorded settings cannot be written to " + folder.path().string());
        }
    }

    PlatformOptions options;
    options.assetsDir = o.assets;
    options.dataDir = folder.path();
    options.seed = header.seed;
    options.online = header.online;
    options.simulateAds = header.simulateAds;
    options.identifier = header.identifier;
    options.productName = header.productName;
    options.registerGameTypes = setup.registerGameTypes;

    // The journal's events reach the game through the replaying backend, in front of the one
    // the app asked for (a window) or the headless one.
    std::shared_ptr<ReplayBackend> replay;
    HeadlessSetup replaying = setup;
    replaying.makeBackend = [&setup, &replay, &journal](Platform& platform) {
        std::shared_ptr<Backend> inner =
            setup.makeBackend ? setup.makeBackend(platform)
                              : std::make_shared<HeadlessBackend>(&platform.runtime());
        replay = std::make_shared<ReplayBackend>(platform.runtime(), journal, std::move(inner));
        return std::shared_ptr<Backend>(replay);
    };
    std::string summary;
    const auto running = Start(options, replaying, session, err, summary);
    if (!running) {
        return session.Stop(exit_code::kMalformed, summary);
    }
    Platform& platform = *running->platform;
    Runtime& runtime = platform.runtime();
    try {
        platform.Boot();
        while (!replay->finished() && !replay->CloseRequested() &&
               !runtime.application().quitRequested()) {
            platform.Frame(0.0);
        }
        if (!replay->divergence() && !replay->finished()) {
            replay->Diverge("the game stopped here, and the journal goes on to frame " +
                            std::to_string(replay->framesRecorded()));
        }
        if (!replay->divergence() && journal.ended && !replay->CloseRequested() &&
            !runtime.application().quitRequested()) {
            replay->Diverge("live play quit here, and the game plays on");
        }
    } catch (const std::exception& e) {
        err << file << ": the replay threw: " << e.what() << '\n';
        return session.Finish(runtime, exit_code::kFailed,
                              std::string("the replay threw: ") + e.what());
    }
    if (const auto& diverged = replay->divergence()) {
        const std::string message = file + ": the replay diverged at " + *diverged;
        err << message << '\n';
        return session.Finish(runtime, exit_code::kFailed, message);
    }
    std::string message =
        std::to_string(replay->framesReplayed()) + " frames replayed from " + file;
    if (!journal.ended) {
        message += "; the journal has no end line, so live play stopped there (a crash?)";
    }
    out << message << '\n';
    return session.Finish(runtime, exit_code::kHeld, message);
}

using Play = int (*)(Session&, const HeadlessOptions&, const HeadlessSetup&, std::ostream&,
                     std::ostream&);

// Opens the trace first, so that whatever goes wrong after (a malformed scenario, bad data, an
// exception while setting up) still ends the trace with a result line.
int WithTrace(Play play, const HeadlessOptions& o, const HeadlessSetup& setup, std::ostream& out,
              std::ostream& err) {
    Session session(out, err);
    if (!session.OpenTrace(o.trace)) {
        return exit_code::kMalformed;
    }
    try {
        return play(session, o, setup, out, err);
    } catch (const DataError& e) {
        // Bad data found while the game sets itself up (its ads set-up, say) is malformed
        // input like any other, not a failed step.
        err << setup.program << ": " << e.what() << '\n';
        return session.Stop(exit_code::kMalformed, e.what());
    } catch (const std::exception& e) {
        err << setup.program << ": " << e.what() << '\n';
        return session.Stop(exit_code::kFailed, e.what());
    }
}

}  // namespace

int RunHeadless(const std::vector<std::string>& args, const HeadlessSetup& setup, std::ostream& out,
                std::ostream& err) {
    ParsedCommandLine parsed = ParseCommandLine(args, setup.defaultAssets);
    HeadlessOptions& o = parsed.options;
    if (o.mode == HeadlessOptions::Mode::Help) {
        out << Usage(setup.program);
        return exit_code::kHeld;
    }
    if (o.mode == HeadlessOptions::Mode::Version) {
        out << VersionLine(setup.program);
        return exit_code::kHeld;
    }
    if (!parsed.errors.empty() || o.mode == HeadlessOptions::Mode::Usage) {
        for (const std::string& error : parsed.errors) {
            err << error << '\n';
        }
        err << Usage(setup.program);
        return exit_code::kMalformed;
    }
    const AssetLookup assets = FindAssets(
        o.assetsGiven ? std::optional(o.assets) : std::nullopt,
        setup.assetSearch.empty() ? std::vector{setup.defaultAssets} : setup.assetSearch);
    if (!assets.found) {
        err << setup.program << ": " << assets.problem << '\n';
        return exit_code::kMalformed;
    }
    o.assets = *assets.found;
    switch (o.mode) {
        case HeadlessOptions::Mode::CheckAssets:
            return CheckAssets(o, setup, out, err);
        case HeadlessOptions::Mode::Frames:
            return WithTrace(PlayFrames, o, setup, out, err);
        case HeadlessOptions::Mode::Scenario:
            return WithTrace(PlayScenario, o, setup, out, err);
        case HeadlessOptions::Mode::Replay:
            return WithTrace(PlayReplay, o, setup, out, err);
        case HeadlessOptions::Mode::Usage:
        case HeadlessOptions::Mode::Help:
        case HeadlessOptions::Mode::Version:
            break;
    }
    return exit_code::kMalformed;
}

}  // namespace trainsim::automation
