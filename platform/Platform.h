// Assembles the platform: the runtime with its services, the component types the data files
// may name, and the assets, for either backend.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Assets.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/TypeRegistry.h"

namespace trainsim {

class Backend;
class FileOps;
class PrefsStore;

struct PlatformOptions {
    std::filesystem::path assetsDir;  ///< the shipped data
    std::filesystem::path dataDir;    ///< the player's settings, analytics (empty: nothing written)
    std::uint64_t seed = 0x7261696eULL;
    std::optional<bool> online;  ///< internet reachability; unset: app.json
    // The sandbox networks answer loads themselves, with their fill and latency (live play);
    // unset: ads-sandbox.json.
    std::optional<bool> simulateAds;
    std::optional<std::string> identifier;   ///< application identifier; unset: app.json
    std::optional<std::string> productName;  ///< unset: app.json
    std::string platformName = "Linux";
    // Registers the game's own component types, methods and static fields.
    std::function<void(TypeRegistry&)> registerGameTypes;
    // The settings store's disk calls; null: the real ones (tests put failing ones in).
    std::shared_ptr<FileOps> prefsFileOps;
    // Installed before anything is loaded, so that what the start says (a damaged save file
    // moved aside) reaches the trace and the terminal.
    Trace::Sink traceSink;
    Log::Sink logSink;
};

// The default data directory: $XDG_DATA_HOME/trainsim, or ~/.local/share/trainsim.
std::filesystem::path DefaultDataDir();

// Every platform component type ("BoxCollider", ...).
void RegisterPlatformTypes(TypeRegistry& types);

class Platform {
public:
    // Builds the runtime and loads the assets; `errors` lists every problem in the data (the
    // platform is still usable for checking, but a game must not start with errors).
    static std::unique_ptr<Platform> Create(const PlatformOptions& options,
                                            std::vector<std::string>& errors);
    ~Platform();

    Runtime& runtime() { return *runtime_; }
    Assets& assets() { return *assets_; }
    const TypeRegistry& types() const { return *types_; }
    PrefsStore* prefs() { return prefs_; }

    // Loads scene 0 at the end of the first frame, as the app's start.
    void Boot();

    // The backend the frames run through: the headless one until an app installs another, which
    // then opens the game's links, shows its movies and plays its sound.
    Backend& backend() { return *backend_; }
    void UseBackend(std::shared_ptr<Backend> backend);
    // One frame through the backend: its devices, the game, its picture.
    void Frame(double seconds);

private:
    Platform() = default;
    void DetachBackend();

    std::shared_ptr<TypeRegistry> types_;
    std::unique_ptr<Runtime> runtime_;
    Assets* assets_ = nullptr;     ///< owned by the runtime as a service
    PrefsStore* prefs_ = nullptr;  ///< likewise
    std::shared_ptr<Backend> backend_;
};

}  // namespace trainsim
