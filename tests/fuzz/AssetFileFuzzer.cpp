// One asset file's text through the loader the game starts with: read as a template, a scene,
// the scene list, a texture, a material and a sound, beside the shipped textures and materials so
// that real files resolve most of their references. Problems are expected; a crash, a hang or a
// leak is not.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apps/game/Game.h"
#include "platform/Platform.h"
#include "platform/audio/Audio.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/Runtime.h"

namespace {

struct ShippedFile {
    std::string name;  ///< "textures/SnowRocks"
    trainsim::Json json;
};

struct Fixture {
    std::shared_ptr<trainsim::TypeRegistry> types;
    std::vector<ShippedFile> shared;  ///< what other files refer to, loaded beside every input
};

const Fixture& GetFixture() {
    static const Fixture fixture = [] {
        Fixture f;
        f.types = std::make_shared<trainsim::TypeRegistry>();
        trainsim::RegisterPlatformTypes(*f.types);
        trainsim::RegisterGameTypes(*f.types);
        const std::filesystem::path root = TRAINSIM_ASSETS_DIR;
        // Not the sounds: reading their tracks would cost more than the input's own checks.
        for (const char* folder : {"textures", "materials"}) {
            for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
                if (entry.path().extension() != ".json") {
                    continue;
                }
                // Read once: only the input's own text goes through the parser every time.
                std::ifstream in(entry.path(), std::ios::binary);
                f.shared.push_back({std::string(folder) + "/" + entry.path().stem().string(),
                                    trainsim::Json::parse(in)});
            }
        }
        return f;
    }();
    return fixture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Fixture& fixture = GetFixture();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    trainsim::Runtime runtime;
    auto& assets = runtime.AddService(std::make_unique<trainsim::Assets>(runtime, fixture.types));
    trainsim::RegisterAudioAssets(assets);
    for (const ShippedFile& file : fixture.shared) {
        assets.AddFromJson(file.name, file.json);
    }
    // A refusal is the usual outcome; what matters is that it is words, not a crash.
    for (const char* name : {"templates/Fuzz", "scenes/Fuzz", "scenes", "textures/Fuzz",
                             "materials/Fuzz", "audio/Fuzz"}) {
        static_cast<void>(assets.AddFromText(name, text, "fuzz.json"));
    }
    static_cast<void>(assets.Check());
    return 0;
}
