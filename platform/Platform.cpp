/*
 * Builds a ready-to-run game in one pass: component types first, then the runtime, its services,
 * the assets, the settings from app.json and last a backend. Problems in the data are gathered in
 * the caller's error list instead of stopping the build. After that, Boot asks for scene 0 and
 * Frame drives the runtime through whichever backend is installed. Changing the backend first
 * unhooks the old one from the runtime, and so does destruction.
 */
#include "platform/Platform.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/FrameLoop.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioMixer.h"
#include "platform/camera/CameraSystem.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/movie/Movies.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PrefsService.h"
#include "platform/runtime/MeshRenderer.h"
#include "platform/train/Trains.h"
#include "platform/tween/Spin.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

namespace trainsim {

std::filesystem::path DefaultDataDir() {
    // Only an absolute XDG_DATA_HOME counts: with a relative one such as "data" the search goes on
    // to HOME, and with HOME unset or empty it ends at trainsim-data under the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "trainsim";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "trainsim";
    }
    return std::filesystem::current_path() / "trainsim-data";
}

void RegisterPlatformTypes(TypeRegistry& types) {
    types.Component<BoxCollider>("BoxCollider")
        .Field("isTrigger", &BoxCollider::isTrigger)
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size);
    types.Component<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("material", &MeshRenderer::material)
        .Field("color", &MeshRenderer::color)
        .Field("castShadows", &MeshRenderer::castShadows);
    types.Component<Spin>("Spin").Field("degreesPerSecond", &Spin::degreesPerSecond);
    RegisterUiTypes(types);
    RegisterAudioTypes(types);
    RegisterTrainTypes(types);
    RegisterCameraTypes(types);
}

namespace {
// app.json: the application's identity and whether it starts online.
void ApplyAppConfig(Application& app, const Json* config, std::vector<std::string>& errors) {
    if (config == nullptr) {
        return;
    }
    if (!config->is_object()) {
        errors.push_back("app.json: at /: expected an object");
        return;
    }
    // An entry is taken only if both its key and its type fit: "online": "yes" falls through to
    // the error, and internetReachable keeps the value it had.
    for (const auto& [key, value] : config->items()) {
        if (key == "identifier" && value.is_string()) {
            app.identifier = value.get<std::string>();
        } else if (key == "productName" && value.is_string()) {
            app.productName = value.get<std::string>();
        } else if (key == "online" && value.is_boolean()) {
            app.internetReachable = value.get<bool>();
        } else {
            errors.push_back("app.json: at /" + key + ": unknown key or wrong type");
        }
    }
}
}  // namespace

std::unique_ptr<Platform> Platform::Create(const PlatformOptions& options,
                                           std::vector<std::string>& errors) {
    std::unique_ptr<Platform> platform(new Platform());
    platform->types_ = std::make_shared<TypeRegistry>();
    RegisterPlatformTypes(*platform->types_);
    // Called before the game registers its own types, while the registry holds nothing but the
    // platform's.
    platform->types_->MarkPlatformTypes();
    if (options.registerGameTypes) {
        options.registerGameTypes(*platform->types_);
    }

    platform->runtime_ = std::make_unique<Runtime>();
    Runtime& runtime = *platform->runtime_;
    if (options.traceSink) {
        runtime.trace().SetSink(options.traceSink);
    }
    if (options.logSink) {
        runtime.log().AddSink(options.logSink);
    }
    runtime.random().Seed(options.seed);
    runtime.application().platform = options.platformName;

    // Trains move before trigger reports: services run in the order they are added.
    AddTrains(runtime);
    RegisterPhysics(runtime);
    AddTweens(runtime);
    AddUi(runtime);
    AddCameras(runtime);
    AddAudio(runtime);
    AddMovies(runtime, options.assetsDir);
    PrefsStore::Options prefs;
    prefs.directory = options.dataDir;
    prefs.fileOps = options.prefsFileOps;
    auto& prefsService = runtime.AddService(std::make_unique<PrefsService>(runtime, prefs));
    platform->prefs_ = &prefsService.store();
    if (!options.dataDir.empty()) {
        prefsService.store().Load();
        runtime.analytics().SetFile(options.dataDir / "analytics.jsonl");
    }

    auto& assets = runtime.AddService(std::make_unique<Assets>(runtime, platform->types_));
    platform->assets_ = &assets;
    assets.UseAsSceneLoader();
    RegisterAudioAssets(assets);
    runtime.application().releaseUnusedAssets = [&assets] {
        assets.ReleaseUnused();
        ReleaseAudioCaches(assets);
    };
    std::vector<std::string> loadErrors = assets.LoadDirectory(options.assetsDir);
    errors.insert(errors.end(), loadErrors.begin(), loadErrors.end());
    // Reported only when loading gave no errors of its own, since a failed load can itself leave
    // the scene list empty.
    if (loadErrors.empty() && assets.SceneCount() == 0) {
        errors.push_back(options.assetsDir.string() + "/scenes.json: the build lists no scenes");
    }

    ApplyAppConfig(runtime.application(), assets.Config("app"), errors);
    AddDialogs(runtime);
    AddAdNetworks(runtime, assets.Config("ads-sandbox"), errors, options.simulateAds);
    // The caller's options come after app.json so that they win: with "online": true in the file
    // and options.online set to false, the application starts offline. An unset option leaves the
    // file's value.
    if (options.identifier) {
        runtime.application().identifier = *options.identifier;
    }
    if (options.productName) {
        runtime.application().productName = *options.productName;
    }
    if (options.online) {
        runtime.application().internetReachable = *options.online;
    }
    // Installed here so that Frame can use backend_ without a null check; an app may replace it
    // later.
    platform->UseBackend(std::make_shared<HeadlessBackend>(&runtime));
    return platform;
}

Platform::~Platform() {
    // The sound device's thread and the window go before the runtime they read.
    DetachBackend();
    // This drops only the platform's share. A backend the caller also holds lives on, so it must
    // already be detached from the runtime by now.
    backend_.reset();
}

void Platform::Boot() {
    runtime_->LoadScene(0);
}

void Platform::DetachBackend() {
    // True on the first UseBackend call, made from Create, when there is nothing to unhook yet.
    if (!backend_) {
        return;
    }
    backend_->StopAudio();
    // The opener holds a raw pointer to the backend, so it is cleared while that backend still
    // exists.
    runtime_->application().urlOpener = nullptr;
    if (auto* movies = runtime_->FindService<Movies>()) {
        movies->SetPlayer(nullptr);  // it may show through the backend's window
    }
}

void Platform::UseBackend(std::shared_ptr<Backend> backend) {
    // Checked before anything is detached: a null argument throws and leaves the current backend
    // working.
    if (!backend) {
        throw std::invalid_argument("a platform needs a backend");
    }
    // Must precede the assignment, which may destroy the old backend while the runtime still
    // refers to it.
    DetachBackend();
    backend_ = std::move(backend);
    Backend* installed = backend_.get();
    runtime_->application().urlOpener = [installed](const std::string& address) {
        installed->OpenUrl(address);
    };
    if (auto* movies = runtime_->FindService<Movies>()) {
        movies->SetPlayer(backend_->CreateMoviePlayer());
    }
    if (auto* mixer = runtime_->FindService<AudioMixer>()) {
        backend_->StartAudio(*mixer);
    }
}

void Platform::Frame(double seconds) {
    RunFrame(*backend_, *runtime_, seconds);
}

}  // namespace trainsim
