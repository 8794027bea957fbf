// The ads test fixture: its assets folder, platform, manager and what the trace and log saw.
#include "tests/ads/AdsTestKit.h"

#include <unistd.h>
#include <atomic>
#include <fstream>

namespace trainsim::ads_test {

namespace {
// Numbers the folders within one process; the process id in the name keeps test processes running
// side by side apart.
std::atomic<int> folders{0};

void WriteJson(const std::filesystem::path& file, const Json& json) {
    // An ofstream does not create missing folders, so they are made first. The stream is a
    // temporary and closes at the end of its statement, so the file is complete before the
    // platform reads it.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << json.dump(2);
}

Json ShippedAdsConfig() {
    std::ifstream in(std::filesystem::path(TRAINSIM_ASSETS_DIR) / "ads.json");
    return Json::parse(in);
}
}  // namespace

AdsTest::AdsTest()
    : root(std::filesystem::path(::testing::TempDir()) /
           ("ads-" + std::to_string(::getpid()) + "-" + std::to_string(folders++))),
      adsConfig(ShippedAdsConfig()) {
    // A process id can come round again, so a folder left by an earlier run is cleared before use.
    std::filesystem::remove_all(root);
    AdsManager::ResetStatics();
}

AdsTest::~AdsTest() {
    // The platform is declared before trace and log and would otherwise be destroyed after them,
    // while its sinks still point into both.
    platform.reset();
    AdsManager::ResetStatics();
    // With an error code remove_all reports a failure instead of throwing, which from a destructor
    // would end the whole test run.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

void AdsTest::StartPlatform() {
    const std::filesystem::path assets = root / "assets";
    // The smallest assets that name a scene: one called boot, holding no objects.
    WriteJson(assets / "scenes.json", {{"scenes", {"boot"}}});
    WriteJson(assets / "scenes" / "boot.json", {{"objects", Json::array()}});
    WriteJson(assets / "ads.json", adsConfig);
    std::filesystem::create_directories(root / "data");
    PlatformOptions options;
    options.assetsDir = assets;
    options.dataDir = root / "data";
    options.registerGameTypes = RegisterAdsTypes;
    options.identifier = identifier;
    options.productName = productName;
    options.online = online;
    // Both sinks capture this, so the platform must not outlive the fixture.
    options.traceSink = [this](const Json& event) { trace.push_back(event); };
    options.logSink = [this](LogLevel level, const std::string& text) {
        log.emplace_back(level, text);
    };
    // A test may start twice; the old platform goes before the next is built. Entries in trace and
    // log stay until ClearTrace.
    platform.reset();
    std::vector<std::string> errors;
    platform = Platform::Create(options, errors);
    for (const std::string& error : errors) {
        ADD_FAILURE() << error;
    }
}

AdsManager& AdsTest::NewManager() {
    AdsManager& created = runtime().CreateObject("AdsManager").AddComponent<AdsManager>();
    // The fixture follows the newest manager, so a test that starts again reads the new one
    // through the same member.
    manager = created;
    return created;
}

AdsManager& AdsTest::Start() {
    StartPlatform();
    AdsManager& created = NewManager();
    Frame();
    return created;
}

void AdsTest::Report(const std::string& network, AdKind kind, const std::string& event,
                     Json details, const std::string& spot) {
    SandboxReport report;
    report.kind = kind;
    report.event = event;
    report.spot = spot;
    report.details = std::move(details);
    // The report only waits here; the frame that follows delivers it, so the caller can check its
    // effects at once.
    networks().Report(network, std::move(report));
    Frame();
}

void AdsTest::Autofill(const std::string& network, AdKind kind) {
    networks().SetAutofill(network, kind, true);
    Frame();  // switched on
    Frame();  // the waiting loads answered
}

void AdsTest::FillEverything() {
    for (const char* network : {"AdMob", "VideoAds", "Facebook", "AdColony", "Chartboost"}) {
        for (AdKind kind : {AdKind::interstitial, AdKind::rewarded, AdKind::banner}) {
            networks().SetAutofill(network, kind, true);
        }
    }
    Frame();
    Frame();
}

std::vector<Json> Matching(const std::vector<Json>& events, const Json& match) {
    std::vector<Json> found;
    for (const Json& event : events) {
        bool all = true;
        for (const auto& [key, value] : match.items()) {
            // A missing key or an unequal value rules the event out, and fields not named in match
            // are ignored. An empty match therefore keeps every event.
            all = all && event.contains(key) && event.at(key) == value;
        }
        if (all) {
            found.push_back(event);
        }
    }
    return found;
}

std::vector<Json> AdsTest::AdCalls(const Json& match) const {
    std::vector<Json> calls;
    for (const Json& event : trace) {
        // Ad events without an op, such as a network's own reports, are left out; Traced("ad")
        // returns those too.
        if (event.value("type", "") == "ad" && event.contains("op")) {
            calls.push_back(event);
        }
    }
    return Matching(calls, match);
}

std::vector<Json> AdsTest::Traced(const std::string& type) const {
    return Matching(trace, {{"type", type}});
}

std::vector<std::string> AdsTest::Logged(LogLevel level) const {
    std::vector<std::string> lines;
    for (const auto& [at, text] : log) {
        if (at == level) {
            lines.push_back(text);
        }
    }
    return lines;
}

bool AdsTest::LoggedLine(const std::string& line) const {
    for (const auto& [at, text] : log) {
        if (text == line) {
            return true;
        }
    }
    return false;
}

void AdsTest::ClearTrace() {
    trace.clear();
    log.clear();
}

void AdsTest::CountRewards() {
    AdsManager::SubscribeRewardedAdShown([this] { ++rewards; });
}

}  // namespace trainsim::ads_test
