#include "platform/runtime/NodeScope.h"

#include "platform/runtime/Assets.h"

namespace trainsim {

namespace {
std::string Quote(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}
}  // namespace

const TemplateNode& NodeScope::FindNode(std::string_view path) const {
    if (path.empty() || path[0] != '@') {
        throw FieldError("a reference starts with '@', got " + Quote(path));
    }
    std::string_view rest = path.substr(1);
    const TemplateNode* current = root_;
    const std::vector<TemplateNode>* level = root_ ? &root_->children : sceneRoots_;
    if (rest.empty()) {
        if (root_ == nullptr) {
            throw FieldError(
                "\"@\" names a template's root; in a scene, name a root object: \"@Name\"");
        }
        return *root_;
    }
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        const TemplateNode* next = nullptr;
        for (const TemplateNode& child : *level) {
            if (child.name == name) {
                next = &child;
                break;
            }
        }
        if (next == nullptr) {
            throw FieldError("no object " + Quote(path.substr(1)) + " here (" + Quote(name) +
                             " not found)");
        }
        current = next;
        level = &current->children;
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    return *current;
}

Ref<GameObject> NodeScope::ResolveObject(std::string_view path) {
    const TemplateNode& node = FindNode(path);
    if (Checking()) {
        return {};
    }
    auto it = objects_.find(&node);
    return it == objects_.end() ? Ref<GameObject>() : Ref<GameObject>(*it->second);
}

Ref<Behaviour> NodeScope::ResolveComponent(std::string_view path, std::string_view typeName,
                                           bool (*accepts)(const Behaviour&),
                                           std::string_view wanted) {
    const TemplateNode& node = FindNode(path);
    const ComponentType* named = nullptr;
    if (!typeName.empty()) {
        named = assets_->types().Find(typeName);
        if (named == nullptr) {
            throw FieldError("unknown component type " + Quote(typeName));
        }
        if (!named->Is(accepts)) {
            throw FieldError(Quote(typeName) + " is not the kind of component this field takes");
        }
    }
    for (const ComponentNode& candidate : node.components) {
        const bool fits = named ? candidate.type->Is(named->accepts) : candidate.type->Is(accepts);
        if (!fits) {
            continue;
        }
        if (Checking()) {
            return candidate.type->lentToChecks && !lending_ ? Lend(candidate) : Ref<Behaviour>();
        }
        auto it = components_.find(&candidate);
        return it == components_.end() ? Ref<Behaviour>() : Ref<Behaviour>(*it->second);
    }
    const std::string what = named ? std::string(typeName) : std::string(wanted);
    throw FieldError("object " + Quote(path.substr(1)) + " has no component " + Quote(what));
}

Ref<Behaviour> NodeScope::Lend(const ComponentNode& node) {
    if (const auto it = lent_.find(&node); it != lent_.end()) {
        return it->second ? Ref<Behaviour>(*it->second) : Ref<Behaviour>();
    }
    std::unique_ptr<Behaviour> copy = node.type->create();
    std::vector<std::string> saved = std::move(this->where);
    lending_ = true;
    try {
        for (const auto& [key, value] : node.fields.items()) {
            this->where.clear();
            node.type->FindField(key)->decode(*copy, value, *this);
        }
    } catch (const FieldError&) {
        copy.reset();
    }
    lending_ = false;
    this->where = std::move(saved);
    Behaviour* lent = copy.get();
    lent_[&node] = std::move(copy);
    return lent ? Ref<Behaviour>(*lent) : Ref<Behaviour>();
}

Ref<Asset> NodeScope::ResolveAsset(std::string_view name, bool (*accepts)(const Asset&),
                                   std::string_view) {
    Ref<Asset> asset = assets_->Find<Asset>(name);
    if (!asset) {
        throw FieldError("no asset " + Quote("$" + std::string(name)));
    }
    if (!accepts(*asset)) {
        throw FieldError("asset " + Quote("$" + std::string(name)) +
                         " is not of the kind this field takes");
    }
    return asset;
}

std::shared_ptr<const MethodInfo> NodeScope::FindMethod(std::string_view qualified) {
    return assets_->types().FindMethod(qualified);
}

}  // namespace trainsim
