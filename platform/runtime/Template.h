// Templates and scenes as loaded from JSON: a checked description of objects and components,
// turned into live objects by Instantiate.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/Asset.h"
#include "platform/runtime/FieldCodec.h"

namespace trainsim {

struct ComponentType;
class TypeRegistry;

struct ComponentNode {
    const ComponentType* type = nullptr;
    Json fields = Json::object();  ///< every key but "type"; checked against the type's table
    std::string where;             ///< JSON path of the component, for messages
};

struct TemplateNode {
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::vector<ComponentNode> components;
    std::vector<TemplateNode> children;
    std::string where;  ///< JSON path of the object
};

// One object hierarchy (a screen, a level, a train, a named resource).
class Template : public Asset {
public:
    using Asset::Asset;
    TemplateNode root;
};

// A scene: root objects created and activated in file order.
class SceneAsset : public Asset {
public:
    using Asset::Asset;
    std::vector<TemplateNode> roots;
};

// How deep objects may nest in one file; deeper is refused rather than risking the stack.
constexpr int kMaxObjectDepth = 64;

// Reads the description of one object (and its children); throws DataError naming `file`.
TemplateNode ParseObject(const Json& json, const std::string& file, const std::string& where,
                         const TypeRegistry& types, int depth = 0);

}  // namespace trainsim
