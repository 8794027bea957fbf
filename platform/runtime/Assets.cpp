#include "platform/runtime/Assets.h"

#include <algorithm>

#include "platform/runtime/DataFile.h"
#include "platform/runtime/JsonReader.h"
#include "platform/runtime/NodeScope.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

namespace {

// Folders whose files are object templates.
constexpr const char* kTemplateFolders[] = {"templates", "resources", "levels", "trains"};

// Deeper JSON than this is refused as soon as it is read: copying or walking it would recurse
// that deep. Well above what the deepest object nesting allowed needs.
constexpr std::size_t kMaxJsonDepth = 4 * kMaxObjectDepth;
// No designer's file comes near this; a bigger one is a mistake or an attack.
constexpr std::uintmax_t kMaxAssetBytes = 16 * kMiB;

std::string Where(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) {
        out += "/" + p;
    }
    return out;
}

std::unique_ptr<Asset> ParseTemplate(const TypeRegistry& types, const std::string& name,
                                     const std::string& file, const Json& json) {
    auto asset = std::make_unique<Template>(name, file);
    asset->root = ParseObject(json, file, "", types);
    return asset;
}

std::unique_ptr<Asset> ParseScene(const TypeRegistry& types, const std::string& name,
                                  const std::string& file, const Json& json) {
    if (!json.is_object() || !json.contains("objects") || !json["objects"].is_array()) {
        throw DataError(file, "", "a scene is {\"objects\": [...]}");
    }
    for (const auto& [key, value] : json.items()) {
        if (key != "objects") {
            throw DataError(file, "/" + key, "unknown key \"" + key + "\" (a scene has objects)");
        }
    }
    auto asset = std::make_unique<SceneAsset>(name, file);
    const Json& objects = json["objects"];
    for (std::size_t i = 0; i < objects.size(); ++i) {
        asset->roots.push_back(
            ParseObject(objects[i], file, "/objects/" + std::to_string(i), types));
    }
    return asset;
}

template <class T>
void ReadField(const Json& json, const char* key, T& out, DecodeContext& ctx,
               const std::string& file) {
    if (!json.contains(key)) {
        return;
    }
    ctx.where = {key};
    try {
        Decode(json[key], out, ctx);
    } catch (const FieldError& e) {
        throw DataError(file, Where(ctx.where), e.what());
    }
}

void CheckKeys(const Json& json, std::initializer_list<const char*> allowed,
               const std::string& file) {
    if (!json.is_object()) {
        throw DataError(file, "", "expected an object, got " + JsonTypeName(json));
    }
    for (const auto& [key, value] : json.items()) {
        if (std::none_of(allowed.begin(), allowed.end(),
                         [&name = key](const char* a) { return name == a; })) {
            throw DataError(file, "/" + key, "unknown key \"" + key + "\"");
        }
    }
}

std::unique_ptr<Asset> ParseTexture(const std::string& name, const std::string& file,
                                    const Json& json) {
    CheckKeys(json, {"width", "height", "pattern", "base", "accent", "scale", "seed"}, file);
    auto texture = std::make_unique<Texture>(name, file);
    PlainContext ctx;
    ReadField(json, "width", texture->width, ctx, file);
    ReadField(json, "height", texture->height, ctx, file);
    ReadField(json, "base", texture->base, ctx, file);
    texture->accent = texture->base;
    ReadField(json, "accent", texture->accent, ctx, file);
    ReadField(json, "scale", texture->scale, ctx, file);
    std::int32_t seed = 1;
    ReadField(json, "seed", seed, ctx, file);
    texture->seed = static_cast<std::uint32_t>(seed);
    if (json.contains("pattern")) {
        const std::string pattern =
            json["pattern"].is_string() ? json["pattern"].get<std::string>() : "";
        static const std::map<std::string, Texture::Pattern> patterns = {
            {"solid", Texture::Pattern::Solid},
            {"noise", Texture::Pattern::Noise},
            {"stripes", Texture::Pattern::Stripes},
            {"checker", Texture::Pattern::Checker}};
        auto it = patterns.find(pattern);
        if (it == patterns.end()) {
            throw DataError(file, "/pattern", "expected solid, noise, stripes or checker");
        }
        texture->pattern = it->second;
    }
    if (texture->width < 1 || texture->width > 1024 || texture->height < 1 ||
        texture->height > 1024) {
        throw DataError(file, "/width", "a texture is 1 to 1024 texels on each side");
    }
    // The pattern's cells are `scale` texels wide: none or fewer would leave nothing to draw.
    if (texture->scale < 1) {
        throw DataError(file, "/scale", "a texture's pattern cells are 1 or more texels wide");
    }
    return texture;
}

}  // namespace

Assets::Assets(Runtime& runtime, std::shared_ptr<const TypeRegistry> types)
    : runtime_(&runtime), types_(std::move(types)) {
    for (const char* folder : kTemplateFolders) {
        AddKind({folder,
                 [this](const std::string& name, const std::string& file, const Json& json) {
                     return ParseTemplate(*types_, name, file, json);
                 },
                 nullptr});
    }
    AddKind({"scenes",
             [this](const std::string& name, const std::string& file, const Json& json) {
                 return ParseScene(*types_, name, file, json);
             },
             nullptr});
    AddKind({"textures", ParseTexture, nullptr});
    AddKind({"materials",
             [](const std::string& name, const std::string& file,
                const Json& json) -> std::unique_ptr<Asset> {
                 CheckKeys(json, {"color", "mainTexture"}, file);
                 return std::make_unique<Material>(name, file);
             },
             [](Asset& asset, const Json& json, DecodeContext& ctx) {
                 auto& material = static_cast<Material&>(asset);
                 ReadField(json, "color", material.color, ctx, material.file());
                 ReadField(json, "mainTexture", material.mainTexture, ctx, material.file());
             }});
}

Assets::~Assets() = default;

void Assets::AddKind(AssetKind kind) {
    const std::string folder = kind.folder;
    kinds_[folder] = std::move(kind);
}

std::vector<std::string> Assets::LoadDirectory(const std::filesystem::path& root) {
    std::vector<std::string> errors;
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        errors.push_back(root.string() + ": not a directory of assets");
        return errors;
    }
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".json") {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());  // the same order on every machine
    for (const auto& path : files) {
        const std::filesystem::path relative = std::filesystem::relative(path, root);
        std::string name = relative.generic_string();
        name = name.substr(0, name.size() - 5);  // without ".json"
        if (Result<void> loaded = LoadFile(path, name); !loaded) {
            errors.push_back(loaded.error());
        }
    }
    std::vector<std::string> checked = Check();
    errors.insert(errors.end(), checked.begin(), checked.end());
    return errors;
}

Result<void> Assets::LoadFile(const std::filesystem::path& path, const std::string& name) {
    const std::string file = path.string();
    FileRead read = ReadDataFile(path, kMaxAssetBytes);
    if (!read) {
        return Failure{DataError::Format(file, "", read.reason)};
    }
    return AddFromText(name, read.text, file);
}

Result<void> Assets::AddFromText(const std::string& name, std::string_view text,
                                 const std::string& file) {
    // Refused while parsing: a number beyond a double's range ("1e400") as well as syntax,
    // nesting beyond the limit and a key given twice.
    ParsedJson parsed = ParseJson(text, kMaxJsonDepth);
    if (!parsed) {
        return Failure{DataError::Format(file, parsed.problem->where, parsed.problem->reason)};
    }
    try {
        AddFromJson(name, parsed.value, file);
    } catch (const DataError& e) {
        return Failure{e.what()};
    }
    return {};
}

void Assets::AddFromJson(const std::string& name, const Json& json, const std::string& fileName) {
    const std::string file = fileName.empty() ? name + ".json" : fileName;
    const std::size_t slash = name.find('/');
    if (slash == std::string::npos) {
        if (name == "scenes") {
            // The build's scene list: {"scenes": ["boot", "game"]}, index = position.
            if (!json.is_object() || !json.contains("scenes") || !json["scenes"].is_array()) {
                throw DataError(file, "", "the scene list is {\"scenes\": [\"name\", ...]}");
            }
            sceneOrder_.clear();
            sceneListFile_ = file;
            for (std::size_t i = 0; i < json["scenes"].size(); ++i) {
                const Json& entry = json["scenes"][i];
                if (!entry.is_string()) {
                    throw DataError(file, "/scenes/" + std::to_string(i), "expected a scene name");
                }
                sceneOrder_.push_back(entry.get<std::string>());
            }
        }
        configs_[name] = json;
        return;
    }
    const std::string folder = name.substr(0, slash);
    auto kind = kinds_.find(folder);
    if (kind == kinds_.end()) {
        return;  // other data (scenarios, sandbox settings) is read by whoever needs it
    }
    if (byName_.contains(name)) {
        throw DataError(file, "", "a second asset named \"" + name + "\"");
    }
    std::unique_ptr<Asset> asset = kind->second.parse(name, file, json);
    Asset* raw = asset.get();
    byName_[name] = std::move(asset);
    pending_.push_back({raw, json});
}

std::vector<std::string> Assets::Check() {
    std::vector<std::string> errors;
    std::vector<Pending> pending = std::move(pending_);
    pending_.clear();
    // References between assets first (materials to textures), then the templates' fields.
    for (Pending& p : pending) {
        const std::string folder = p.asset->name().substr(0, p.asset->name().find('/'));
        const AssetKind& kind = kinds_.at(folder);
        if (!kind.link) {
            continue;
        }
        NodeScope scope(*this, nullptr, nullptr);
        try {
            kind.link(*p.asset, p.json, scope);
        } catch (const DataError& e) {
            errors.push_back(e.what());
        }
    }
    for (Pending& p : pending) {
        if (auto* t = dynamic_cast<Template*>(p.asset)) {
            CheckTemplate(*t, errors);
        } else if (auto* s = dynamic_cast<SceneAsset*>(p.asset)) {
            CheckScene(*s, errors);
        }
    }
    scenes_.clear();
    for (std::size_t i = 0; i < sceneOrder_.size(); ++i) {
        const std::string& scene = sceneOrder_[i];
        Ref<SceneAsset> asset = Find<SceneAsset>("scenes/" + scene);
        if (!asset) {
            // Said like every other problem, where the list names it: the file may be missing
            // or may have been refused above.
            errors.push_back(DataError::Format(
                sceneListFile_, "/scenes/" + std::to_string(i),
                "scene \"" + scene + "\" has no file scenes/" + scene + ".json that loads"));
        }
        scenes_.push_back(asset);
    }
    return errors;
}

namespace {
// Decodes every field of every component under `node` into scratch components.
void CheckNode(const TemplateNode& node, NodeScope& scope, const std::string& file,
               std::vector<std::string>& errors) {
    for (const ComponentNode& component : node.components) {
        std::unique_ptr<Behaviour> scratch = component.type->create();
        const std::size_t before = errors.size();
        for (const auto& [key, value] : component.fields.items()) {
            const FieldInfo* field = component.type->FindField(key);
            scope.where.clear();
            try {
                field->decode(*scratch, value, scope);
            } catch (const FieldError& e) {
                errors.push_back(DataError::Format(
                    file, component.where + "/" + key + Where(scope.where), e.what()));
            }
        }
        if (component.type->check && errors.size() == before) {
            try {
                component.type->check(*scratch);
            } catch (const FieldError& e) {
                errors.push_back(DataError::Format(
                    file, component.where + "/" + component.type->checkField, e.what()));
            }
        }
    }
    for (const TemplateNode& child : node.children) {
        CheckNode(child, scope, file, errors);
    }
}
}  // namespace

void Assets::CheckTemplate(const Template& asset, std::vector<std::string>& errors) {
    NodeScope scope(*this, &asset.root, nullptr);
    CheckNode(asset.root, scope, asset.file(), errors);
}

void Assets::CheckScene(const SceneAsset& asset, std::vector<std::string>& errors) {
    NodeScope scope(*this, nullptr, &asset.roots);
    for (const TemplateNode& root : asset.roots) {
        CheckNode(root, scope, asset.file(), errors);
    }
}

Ref<Template> Assets::Resource(std::string_view name) const {
    return Find<Template>("resources/" + std::string(name));
}

const Json* Assets::Config(std::string_view name) const {
    auto it = configs_.find(std::string(name));
    return it == configs_.end() ? nullptr : &it->second;
}

std::vector<std::string> Assets::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, asset] : byName_) {
        names.push_back(name);
    }
    return names;
}

namespace {

std::unique_ptr<GameObject> Build(Runtime& runtime, const TemplateNode& node, NodeScope& scope) {
    std::unique_ptr<GameObject> object = runtime.NewDetachedObject(node.name);
    object->SetTag(node.tag);
    object->SetActive(node.active);  // only the flag: the tree is activated once adopted
    object->transform().localPosition = node.position;
    object->transform().localRotation = node.rotation;
    object->transform().localScale = node.scale;
    scope.Map(node, *object);
    for (const ComponentNode& component : node.components) {
        Behaviour& made = object->AddComponent(component.type->create(), component.type->callbacks);
        scope.Map(component, made);
    }
    for (const TemplateNode& child : node.children) {
        runtime.AddDetachedChild(*object, Build(runtime, child, scope));
    }
    return object;
}

void ApplyFields(const TemplateNode& node, GameObject& object, NodeScope& scope,
                 const std::string& file) {
    const auto components = object.Components();
    for (std::size_t i = 0; i < node.components.size(); ++i) {
        const ComponentNode& component = node.components[i];
        for (const auto& [key, value] : component.fields.items()) {
            scope.where.clear();
            try {
                component.type->FindField(key)->decode(*components[i], value, scope);
            } catch (const FieldError& e) {
                throw DataError(file, component.where + "/" + key + Where(scope.where), e.what());
            }
        }
    }
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        ApplyFields(node.children[i], object.Child(i), scope, file);
    }
}

}  // namespace

Ref<GameObject> Assets::Instantiate(const Template& source, const glm::vec3& position,
                                    const glm::quat& rotation, GameObject* parent) {
    NodeScope scope(*this, &source.root, nullptr);
    std::unique_ptr<GameObject> root = Build(*runtime_, source.root, scope);
    ApplyFields(source.root, *root, scope, source.file());
    if (parent != nullptr) {
        const glm::mat4 toLocal = glm::inverse(parent->transform().LocalToWorld());
        root->transform().localPosition = glm::vec3(toLocal * glm::vec4(position, 1.0f));
        root->transform().localRotation = glm::inverse(parent->transform().Rotation()) * rotation;
    } else {
        root->transform().localPosition = position;
        root->transform().localRotation = rotation;
    }
    return Ref<GameObject>(runtime_->Adopt(std::move(root), parent));
}

Ref<GameObject> Assets::Instantiate(const Template& source, GameObject* parent) {
    return Instantiate(source, source.root.position, source.root.rotation, parent);
}

Ref<GameObject> Assets::InstantiateResource(std::string_view name) {
    Ref<Template> resource = Resource(name);
    if (!resource) {
        throw MissingObjectError("no named resource \"" + std::string(name) + "\"");
    }
    runtime_->trace().Emit("resource", {{"name", std::string(name)}});
    return Instantiate(*resource);
}

void Assets::BuildScene(int index) {
    if (index < 0 || index >= SceneCount() || !scenes_[static_cast<std::size_t>(index)]) {
        runtime_->log().Error("there is no scene " + std::to_string(index));
        return;
    }
    const SceneAsset& scene = *scenes_[static_cast<std::size_t>(index)];
    NodeScope scope(*this, nullptr, &scene.roots);
    std::vector<std::unique_ptr<GameObject>> roots;
    for (const TemplateNode& node : scene.roots) {
        roots.push_back(Build(*runtime_, node, scope));
    }
    for (std::size_t i = 0; i < roots.size(); ++i) {
        ApplyFields(scene.roots[i], *roots[i], scope, scene.file());
    }
    for (auto& root : roots) {
        runtime_->Adopt(std::move(root));
    }
}

void Assets::UseAsSceneLoader() {
    runtime_->SetSceneLoader([this](Runtime&, int index) { BuildScene(index); });
}

void Assets::ReleaseUnused() {
    for (const auto& [name, asset] : byName_) {
        if (const auto* texture = dynamic_cast<const Texture*>(asset.get())) {
            texture->ReleaseCache();
        }
    }
}

Ref<GameObject> Instantiate(Runtime& runtime, const Template& source, const glm::vec3& position,
                            const glm::quat& rotation, GameObject* parent) {
    return runtime.GetService<Assets>().Instantiate(source, position, rotation, parent);
}

}  // namespace trainsim
