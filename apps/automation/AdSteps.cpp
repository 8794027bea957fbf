// {"ad": {"network", "kind", "event"}} sends one report as the network would; {"ad": {"network",
// "kind", "autofill": true}} answers every load of that kind with "loaded" from the next frame;
// "autoclose": true closes every full-screen ad of that kind the frame it shows (the game is
// held while one is up).
#include "apps/automation/AdSteps.h"

#include <string>

#include "apps/automation/Registry.h"
#include "apps/automation/Runner.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/adnetworks/SandboxEvents.h"
#include "platform/runtime/FieldCodec.h"
#include "platform/runtime/Runtime.h"

namespace trainsim::automation {

namespace {

std::string List(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) {
        out += (out.empty() ? "" : ", ") + name;
    }
    return out;
}

std::vector<std::string> KindNames() {
    const auto names = EnumNamesOf(AdKind{});
    return {names.begin(), names.end()};
}

AdKind KindOf(const Json& kind) {
    AdKind out{};
    PlainContext ctx;
    Decode(kind, out, ctx);
    return out;
}

void Validate(const Json& step, const std::string& where, Checker& check) {
    const Json& ad = step.at("ad");
    const std::string at = ChildPath(where, "ad");
    if (!ad.is_object()) {
        check.Fail(at,
                   "ad takes an object such as {\"network\": \"Facebook\", \"kind\": "
                   "\"rewarded\", \"event\": \"loaded\"}, got " +
                       JsonTypeName(ad));
        return;
    }
    if (!ad.contains("network") ||
        !check.String(ad["network"], ChildPath(at, "network"), "network")) {
        if (!ad.contains("network")) {
            check.Fail(at, "an ad step names its \"network\": " + List(SandboxNetworkNames()));
        }
        return;
    }
    const std::string network = ad["network"].get<std::string>();
    const std::string* spotKey = SandboxSpotKey(network);
    if (spotKey == nullptr) {
        check.Fail(ChildPath(at, "network"), "unknown network \"" + network + "\" (one of: " +
                                                 List(SandboxNetworkNames()) + ")");
        return;
    }
    if (!ad.contains("kind") || !ad["kind"].is_string()) {
        check.Fail(ad.contains("kind") ? ChildPath(at, "kind") : at,
                   "an ad step names its \"kind\": " + List(KindNames()));
        return;
    }
    const std::string kindName = ad["kind"].get<std::string>();
    AdKind kind{};
    try {
        kind = KindOf(ad["kind"]);
    } catch (const std::exception& e) {
        check.Fail(ChildPath(at, "kind"), e.what());
        return;
    }
    const std::vector<std::string>* events = SandboxEvents(network, kind);
    if (events == nullptr) {
        check.Fail(ChildPath(at, "kind"), network + " serves no " + kindName + " ads");
        return;
    }
    const bool hasEvent = ad.contains("event");
    const bool hasAutofill = ad.contains("autofill");
    const bool hasAutoclose = ad.contains("autoclose");
    if (hasEvent == (hasAutofill || hasAutoclose)) {
        check.Fail(at, "an ad step has either \"event\" or \"autofill\" and \"autoclose\"");
        return;
    }
    if (hasAutoclose) {
        check.Boolean(ad["autoclose"], ChildPath(at, "autoclose"), "autoclose");
    }
    if (hasAutofill) {
        check.Boolean(ad["autofill"], ChildPath(at, "autofill"), "autofill");
    }
    if (hasEvent && check.String(ad["event"], ChildPath(at, "event"), "event")) {
        const std::string event = ad["event"].get<std::string>();
        if (std::find(events->begin(), events->end(), event) == events->end()) {
            check.Fail(ChildPath(at, "event"), network + " " + kindName + " ads report no \"" +
                                                   event + "\" (they report: " + List(*events) +
                                                   ")");
        }
    }
    for (const auto& [key, value] : ad.items()) {
        if (key == "network" || key == "kind" || key == "event" || key == "autofill" ||
            key == "autoclose") {
            continue;
        }
        const std::string here = ChildPath(at, key);
        if (!spotKey->empty() && key == *spotKey) {
            check.String(value, here, key);
        } else if (key == "error" || key == "name" || key == "type") {
            check.String(value, here, key);
        } else if (key == "success") {
            check.Boolean(value, here, key);
        } else if (key == "amount") {
            if (!value.is_number()) {
                check.Fail(here, "amount is a number");
            }
        } else {
            check.Fail(here, "unknown key \"" + key + "\" for " + network +
                                 (spotKey->empty() ? std::string()
                                                   : " (its ads are at a \"" + *spotKey + "\")"));
        }
    }
}

Outcome Execute(const Json& step, Runner& runner) {
    AdNetworks* networks = runner.runtime().FindService<AdNetworks>();
    if (networks == nullptr) {
        return Outcome::Fail("this build runs without the ad networks");
    }
    const Json& ad = step.at("ad");
    const std::string network = ad.at("network").get<std::string>();
    const AdKind kind = KindOf(ad.at("kind"));
    if (ad.contains("autoclose")) {
        networks->SetAutoclose(network, kind, ad.at("autoclose").get<bool>());
    }
    if (ad.contains("autofill")) {
        networks->SetAutofill(network, kind, ad.at("autofill").get<bool>());
    }
    if (!ad.contains("event")) {
        return Outcome::Pass();
    }
    SandboxReport report;
    report.kind = kind;
    report.event = ad.at("event").get<std::string>();
    const std::string& spotKey = *SandboxSpotKey(network);
    if (!spotKey.empty() && ad.contains(spotKey)) {
        report.spot = ad.at(spotKey).get<std::string>();
    }
    for (const char* key : {"error", "success", "amount", "name", "type"}) {
        if (ad.contains(key)) {
            report.details[key] = ad.at(key);
        }
    }
    networks->Report(network, std::move(report));
    return Outcome::Pass();
}

}  // namespace

void RegisterAdSteps(Registry& registry) {
    StepHandler h;
    h.acts = true;
    h.validate = Validate;
    h.execute = Execute;
    registry.AddStep("ad", std::move(h));
}

}  // namespace trainsim::automation
