// The game's data: every file under assets/ loaded and checked at start, looked up by name
// ("$templates/GameplayCanvas" is Find<Template>("templates/GameplayCanvas")), and the
// instantiation of templates, named resources and scenes.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Asset.h"
#include "platform/runtime/Result.h"
#include "platform/runtime/Service.h"
#include "platform/runtime/Template.h"
#include "platform/runtime/TypeRegistry.h"

namespace trainsim {

class Runtime;

// One kind of asset file, by folder: how to read it, and how to resolve its references once
// every file has been read.
struct AssetKind {
    std::string folder;
    std::function<std::unique_ptr<Asset>(const std::string& name, const std::string& file,
                                         const Json& json)>
        parse;
    std::function<void(Asset& asset, const Json& json, DecodeContext& ctx)> link;
};

class Assets : public Service {
public:
    Assets(Runtime& runtime, std::shared_ptr<const TypeRegistry> types);
    ~Assets() override;

    void AddKind(AssetKind kind);

    // Reads every asset file below `root` and checks it; returns every problem found, each
    // naming the file, the JSON path and the reason (empty: all good).
    std::vector<std::string> LoadDirectory(const std::filesystem::path& root);
    // Adds one asset from memory (tests, tools); `name` is "folder/name". Call Check after.
    void AddFromJson(const std::string& name, const Json& json, const std::string& file = "");
    // One file's text, read as LoadDirectory reads each file; a failure names `file`, the JSON
    // path and the reason, and adds nothing. Call Check after.
    Result<void> AddFromText(const std::string& name, std::string_view text,
                             const std::string& file);
    // Resolves and checks everything added since the last check.
    std::vector<std::string> Check();

    template <class T>
    Ref<T> Find(std::string_view name) const {
        auto it = byName_.find(std::string(name));
        return it == byName_.end() ? Ref<T>() : Ref<T>(dynamic_cast<T*>(it->second.get()));
    }
    // A named resource: Resource("Loading-Screen") is "resources/Loading-Screen".
    Ref<Template> Resource(std::string_view name) const;
    // Configuration files at the top of assets/ ("app" for assets/app.json); null when absent.
    const Json* Config(std::string_view name) const;
    std::vector<std::string> Names() const;

    // Builds the template's objects, resolves their references, places the root and activates it.
    Ref<GameObject> Instantiate(const Template& source, const glm::vec3& position,
                                const glm::quat& rotation, GameObject* parent = nullptr);
    // At the position and rotation the template's root gives itself.
    Ref<GameObject> Instantiate(const Template& source, GameObject* parent = nullptr);
    // Named resource by name; throws MissingObjectError when there is none.
    Ref<GameObject> InstantiateResource(std::string_view name);

    int SceneCount() const { return static_cast<int>(scenes_.size()); }
    // Creates scene `index`'s objects and activates them in file order (the runtime's scene
    // loader).
    void BuildScene(int index);
    // Installs BuildScene as the runtime's scene loader.
    void UseAsSceneLoader();

    // Lets go of cached data (texture pixels) that nothing needs until it is asked for again.
    void ReleaseUnused();

    const TypeRegistry& types() const { return *types_; }

private:
    struct Pending {
        Asset* asset;
        Json json;
    };

    Result<void> LoadFile(const std::filesystem::path& path, const std::string& name);
    void CheckTemplate(const Template& asset, std::vector<std::string>& errors);
    void CheckScene(const SceneAsset& asset, std::vector<std::string>& errors);

    Runtime* runtime_;  ///< owns this service
    std::shared_ptr<const TypeRegistry> types_;
    std::map<std::string, AssetKind> kinds_;
    std::map<std::string, std::unique_ptr<Asset>> byName_;
    std::map<std::string, Json> configs_;
    std::vector<Ref<SceneAsset>> scenes_;
    std::vector<Pending> pending_;
    std::vector<std::string> sceneOrder_;
    std::string sceneListFile_;  ///< the file sceneOrder_ came from, for messages
};

// For components: instantiates through the runtime's assets.
Ref<GameObject> Instantiate(Runtime& runtime, const Template& source, const glm::vec3& position,
                            const glm::quat& rotation, GameObject* parent = nullptr);

}  // namespace trainsim
