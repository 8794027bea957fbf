#include "tests/apps/ReplayKit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

#include "apps/automation/CommandLine.h"
#include "apps/automation/HeadlessApp.h"
#include "apps/game/Game.h"
#include "platform/Platform.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/replay/RecordingBackend.h"
#include "platform/runtime/Runtime.h"

namespace trainsim::testing {

void PlayerDevices::PumpEvents() {
    Follow();
    player.Look(*runtime_);
    Input& input = runtime_->input();
    if (releaseAt_) {
        input.QueuePointer({PointerEvent::Kind::Up, *releaseAt_, 0});
        releaseAt_.reset();
        return;
    }
    const std::optional<PlayerMove> move = player.Next(*runtime_);
    if (!move) {
        return;
    }
    switch (move->kind) {
        case PlayerMove::Kind::Answer:
            runtime_->GetService<Dialogs>().Press(move->name);
            break;
        case PlayerMove::Kind::Click:
            // The window gives a press under a dialog or an ad to them, not to the game.
            if (!OverlayCovers()) {
                input.QueuePointer({PointerEvent::Kind::Down, move->at, 0});
                releaseAt_ = move->at;
            }
            break;
        case PlayerMove::Kind::Tap:
            if (move->name == "back") {
                input.QueueBackKey();
            } else if (!OverlayCovers()) {
                input.QueuePress(move->name);
                input.QueueRelease(move->name);
            }
            break;
        case PlayerMove::Kind::Hold:
            if (!OverlayCovers()) {
                input.QueuePress(move->name);
            }
            break;
        case PlayerMove::Kind::LetGo:
            input.QueueRelease(move->name);
            break;
        case PlayerMove::Kind::Close:
            closed_ = closes;
            break;
        case PlayerMove::Kind::CloseAd:
            CloseAd();
            break;
    }
}

void PlayerDevices::CloseAd() {
    auto& networks = runtime_->GetService<AdNetworks>();
    const std::optional<ShownAd> shown = networks.Showing();
    if (!shown) {
        return;
    }
    // What the window's ad overlay reports for an ad watched to its end.
    std::vector<std::string> events = {"closed"};
    if (shown->network == ad_network::kVideoAds) {
        events = {"finished"};
    } else if (shown->kind == AdKind::rewarded) {
        events = {"reward", "closed"};
    }
    for (const std::string& event : events) {
        Noted({{"k", "ad"},
               {"network", shown->network},
               {"kind", AdKindName(shown->kind)},
               {"event", event}});
        SandboxReport report;
        report.kind = shown->kind;
        report.event = event;
        networks.Report(shown->network, std::move(report));
    }
}

bool PlayerDevices::OverlayCovers() const {
    const auto* dialogs = runtime_->FindService<Dialogs>();
    return fullScreenAd_ || (dialogs != nullptr && dialogs->IsOpen());
}

void PlayerDevices::Follow() {
    auto* networks = runtime_->FindService<AdNetworks>();
    const std::optional<ShownAd> shown = networks ? networks->Showing() : std::nullopt;
    fullScreenAd_ = shown && shown->kind != AdKind::banner;
}

LiveRun RecordLive(const std::filesystem::path& journal, const std::filesystem::path& dataDir,
                   double dt, std::uint64_t maxFrames, bool closes) {
    LiveRun run;
    PlatformOptions options;
    options.assetsDir = TRAINSIM_ASSETS_DIR;
    options.dataDir = dataDir;
    options.registerGameTypes = RegisterGameTypes;
    options.simulateAds = true;  // as live play has it
    options.traceSink = [&run](const nlohmann::json& event) { run.trace.push_back(event); };
    const std::optional<std::string> settings = SettingsAtStart(dataDir);
    std::vector<std::string> problems;
    auto platform = Platform::Create(options, problems);
    if (!problems.empty()) {
        ADD_FAILURE() << problems.front();
        return run;
    }
    Runtime& runtime = platform->runtime();
    auto devices = std::make_shared<PlayerDevices>(runtime);
    devices->closes = closes;
    auto recorder = RecordingBackend::Open(
        runtime, devices, journal,
        LiveJournalHeader(runtime, options, std::string(automation::ProgramVersion()), settings));
    if (!recorder) {
        ADD_FAILURE() << recorder.error();
        return run;
    }
    runtime.trace().SetSink(recorder.value()->Watch(options.traceSink));
    platform->UseBackend(recorder.value());
    {
        GameSession game(*platform);
        platform->Boot();
        while (!devices->CloseRequested() && !runtime.application().quitRequested() &&
               run.frames < maxFrames) {
            if (!closes && run.frames + 1 == maxFrames) {
                devices->CloseInNextFrame();
            }
            platform->Frame(dt);
            ++run.frames;
        }
        runtime.Quit();
        recorder.value()->Finish();
    }
    run.done = devices->player.done();
    run.stage = devices->player.stage();
    return run;
}

ReplayRun ReplayHeadless(const std::filesystem::path& journal, const std::filesystem::path& trace,
                         const std::vector<std::string>& more) {
    automation::HeadlessSetup setup;
    setup.defaultAssets = TRAINSIM_ASSETS_DIR;
    setup.registerGameTypes = RegisterGameTypes;
    setup.registerSteps = RegisterGameSteps;
    setup.requiredConfigs = RequiredConfigs();
    setup.startGame = [](Platform& platform) -> std::shared_ptr<void> {
        return std::make_shared<GameSession>(platform);
    };
    std::vector<std::string> args = {"--replay", journal.string(), "--trace", trace.string()};
    args.insert(args.end(), more.begin(), more.end());
    std::ostringstream out, err;
    ReplayRun run;
    run.code = automation::RunHeadless(args, setup, out, err);
    run.out = out.str();
    run.err = err.str();
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        run.trace.push_back(nlohmann::json::parse(line));
    }
    return run;
}

std::vector<std::string> GameEvents(const std::vector<nlohmann::json>& trace) {
    static const std::set<std::string> kTypes = {"state", "prefs",         "analytics", "sound",
                                                 "ad",    "dialog",        "scene",     "resource",
                                                 "log",   "dialog-answer", "movie"};
    std::vector<std::string> lines;
    for (const nlohmann::json& event : trace) {
        if (kTypes.contains(event.value("type", ""))) {
            lines.push_back(event.dump());
        }
    }
    return lines;
}

std::filesystem::path FreshFolder(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("trainsim-replay-test-" + std::to_string(::getpid())) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace trainsim::testing
