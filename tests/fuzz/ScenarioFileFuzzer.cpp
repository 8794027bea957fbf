// A scenario file's text through the checks trainsim-headless runs before the game starts, with
// every built-in and game step and condition. Problems are expected; a crash or a hang is not.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "apps/automation/Builtins.h"
#include "apps/automation/Registry.h"
#include "apps/automation/ScenarioFile.h"
#include "apps/game/Game.h"
#include "platform/Platform.h"
#include "platform/runtime/TypeRegistry.h"

namespace {

using trainsim::automation::Registry;

struct Fixture {
    Registry registry;
    trainsim::TypeRegistry types;
};

Fixture MakeFixture() {
    Fixture f;
    trainsim::automation::RegisterBuiltins(f.registry);
    trainsim::RegisterGameSteps(f.registry);
    trainsim::RegisterPlatformTypes(f.types);
    trainsim::RegisterGameTypes(f.types);
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Fixture fixture = MakeFixture();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<trainsim::automation::Problem> problems;
    if (const auto json = trainsim::automation::ParseScenarioText(text, problems)) {
        trainsim::automation::CheckScenario(*json, fixture.registry, fixture.types, problems);
    }
    return 0;
}
