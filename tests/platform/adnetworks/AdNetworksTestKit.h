// The ad networks on a bare runtime, with the trace kept and the clock driven frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/adnetworks/AdNetworks.h"
#include "platform/runtime/Runtime.h"

namespace trainsim::adnetworks_test {

using Json = nlohmann::json;

class AdNetworksTest : public ::testing::Test {
protected:
    AdNetworksTest() { Make(nullptr); }

    // The service again, with `config` as ads-sandbox.json.
    void Make(const Json* config) {
        runtime = std::make_unique<Runtime>();
        runtime->trace().SetSink([this](const Json& event) { trace.push_back(event); });
        std::vector<std::string> errors;
        networks = &AddAdNetworks(*runtime, config, errors);
        for (const std::string& error : errors) {
            ADD_FAILURE() << error;
        }
        trace.clear();
    }
    void Frame() { runtime->Step(1.0 / 60.0); }
    void Report(const std::string& network, AdKind kind, const std::string& event,
                const std::string& spot = {}, Json details = Json::object()) {
        SandboxReport report{kind, event, spot, std::move(details)};
        networks->Report(network, std::move(report));
        Frame();
    }
    // The trace lines of type "ad", without their clock.
    std::vector<Json> Ads() const {
        std::vector<Json> found;
        for (Json event : trace) {
            if (event.value("type", "") == "ad") {
                event.erase("frame");
                event.erase("time");
                event.erase("type");
                found.push_back(std::move(event));
            }
        }
        return found;
    }

    std::unique_ptr<Runtime> runtime;
    AdNetworks* networks = nullptr;  ///< owned by the runtime
    std::vector<Json> trace;
};

}  // namespace trainsim::adnetworks_test
