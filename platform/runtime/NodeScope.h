// How "@Panel/NextBtn:Button" finds its object and component inside one template or scene,
// the same way while checking the data and while instantiating it.
#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Template.h"
#include "platform/runtime/TypeRegistry.h"

namespace trainsim {

class Assets;

class NodeScope : public DecodeContext {
public:
    // A template's scope: "@" is its root. A scene's scope: "@Root/Child" starts at a root object.
    NodeScope(const Assets& assets, const TemplateNode* root,
              const std::vector<TemplateNode>* sceneRoots)
        : assets_(&assets), root_(root), sceneRoots_(sceneRoots) {}

    // While instantiating: the objects and components built for each node.
    void Map(const TemplateNode& node, GameObject& object) { objects_[&node] = &object; }
    void Map(const ComponentNode& node, Behaviour& component) { components_[&node] = &component; }

    bool Checking() const override { return objects_.empty(); }
    Ref<GameObject> ResolveObject(std::string_view path) override;
    Ref<Behaviour> ResolveComponent(std::string_view path, std::string_view typeName,
                                    bool (*accepts)(const Behaviour&),
                                    std::string_view wanted) override;
    Ref<Asset> ResolveAsset(std::string_view name, bool (*accepts)(const Asset&),
                            std::string_view wanted) override;
    std::shared_ptr<const MethodInfo> FindMethod(std::string_view qualified) override;

private:
    const TemplateNode& FindNode(std::string_view path) const;
    // The checking copy of a component that lends itself to checks (null when its own fields
    // do not decode: their errors are reported where it is checked).
    Ref<Behaviour> Lend(const ComponentNode& node);

    const Assets* assets_;  ///< the database that owns the template; it outlives this scope
    const TemplateNode* root_;
    const std::vector<TemplateNode>* sceneRoots_;
    std::unordered_map<const TemplateNode*, GameObject*> objects_;
    std::unordered_map<const ComponentNode*, Behaviour*> components_;
    std::unordered_map<const ComponentNode*, std::unique_ptr<Behaviour>> lent_;
    bool lending_ = false;  ///< a lent copy's own references stay empty
};

}  // namespace trainsim
