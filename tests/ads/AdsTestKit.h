// The ads manager on the headless platform: a small assets folder holding a copy of the shipped
// ads.json (to change before Start), the sandbox networks, the dialogs, and the trace kept.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "platform/Platform.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/dialogs/Dialogs.h"

namespace trainsim::ads_test {

using Json = nlohmann::json;

class AdsTest : public ::testing::Test {
protected:
    AdsTest();
    ~AdsTest() override;

    // The platform on the test's assets; `identifier` and `online` as the device says.
    void StartPlatform();
    // StartPlatform, then a manager created and run through its first frame.
    AdsManager& Start();
    // A manager on a new object (its start-up runs at once, its first run in the next frame).
    AdsManager& NewManager();

    Runtime& runtime() { return platform->runtime(); }
    AdNetworks& networks() { return runtime().GetService<AdNetworks>(); }
    Dialogs& dialogs() { return runtime().GetService<Dialogs>(); }
    void Frame() { runtime().Step(1.0 / 60.0); }
    // A report from the sandbox network, delivered in the next frame.
    void Report(const std::string& network, AdKind kind, const std::string& event,
                Json details = Json::object(), const std::string& spot = {});
    void Autofill(const std::string& network, AdKind kind);
    // Lets every network answer every load so far (and later) with an ad.
    void FillEverything();

    // The ad calls traced since the last ClearTrace ({"op": ...} lines), optionally only those
    // whose fields include every field of `match`.
    std::vector<Json> AdCalls(const Json& match = Json::object()) const;
    std::vector<Json> Traced(const std::string& type) const;
    std::vector<std::string> Logged(LogLevel level) const;
    bool LoggedLine(const std::string& line) const;
    void ClearTrace();

    // A handler on the reward event that counts the raisings; removed with the fixture.
    void CountRewards();

    std::filesystem::path root;
    Json adsConfig;  ///< written as assets/ads.json by StartPlatform
    std::string identifier = "com.vostrel.trainsim";
    std::string productName = "Train Sim";
    bool online = true;
    std::unique_ptr<Platform> platform;
    Ref<AdsManager> manager;
    std::vector<Json> trace;
    std::vector<std::pair<LogLevel, std::string>> log;
    int rewards = 0;
};

// The events in `events` whose fields include every field of `match`.
std::vector<Json> Matching(const std::vector<Json>& events, const Json& match);

}  // namespace trainsim::ads_test
