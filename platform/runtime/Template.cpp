#include "platform/runtime/Template.h"

#include "platform/runtime/TypeRegistry.h"

namespace trainsim {

namespace {

std::string Join(const std::string& where, const std::string& key) {
    return where + "/" + key;
}

template <class T>
T Read(const Json& value, const std::string& file, const std::string& where) {
    T out{};
    PlainContext ctx;
    try {
        Decode(value, out, ctx);
    } catch (const FieldError& e) {
        throw DataError(file, where, e.what());
    }
    return out;
}

void ParseTransform(const Json& json, TemplateNode& node, const std::string& file,
                    const std::string& where) {
    if (!json.is_object()) {
        throw DataError(
            file, where,
            "expected an object with position, rotation and scale, got " + JsonTypeName(json));
    }
    for (const auto& [key, value] : json.items()) {
        const std::string at = Join(where, key);
        if (key == "position") {
            node.position = Read<glm::vec3>(value, file, at);
        } else if (key == "rotation") {
            node.rotation = Read<glm::quat>(value, file, at);
        } else if (key == "scale") {
            if (value.is_number()) {
                node.scale = glm::vec3(Read<float>(value, file, at));
            } else {
                node.scale = Read<glm::vec3>(value, file, at);
            }
        } else {
            throw DataError(
                file, at,
                "unknown key \"" + key + "\" (a transform has position, rotation, scale)");
        }
    }
}

ComponentNode ParseComponent(const Json& json, const std::string& file, const std::string& where,
                             const TypeRegistry& types) {
    if (!json.is_object()) {
        throw DataError(file, where, "expected a component object, got " + JsonTypeName(json));
    }
    if (!json.contains("type") || !json["type"].is_string()) {
        throw DataError(file, where, "a component needs \"type\": \"Name\"");
    }
    const std::string typeName = json["type"].get<std::string>();
    ComponentNode node;
    node.type = types.Find(typeName);
    node.where = where;
    if (node.type == nullptr) {
        throw DataError(file, Join(where, "type"), "unknown component type \"" + typeName + "\"");
    }
    for (const auto& [key, value] : json.items()) {
        if (key == "type") {
            continue;
        }
        if (node.type->FindField(key) == nullptr) {
            throw DataError(file, Join(where, key), "unknown field \"" + key + "\" of " + typeName);
        }
        node.fields[key] = value;
    }
    return node;
}

}  // namespace

TemplateNode ParseObject(const Json& json, const std::string& file, const std::string& where,
                         const TypeRegistry& types, int depth) {
    if (depth >= kMaxObjectDepth) {
        throw DataError(file, where,
                        "objects nest more than " + std::to_string(kMaxObjectDepth) + " deep");
    }
    if (!json.is_object()) {
        throw DataError(file, where, "expected an object, got " + JsonTypeName(json));
    }
    TemplateNode node;
    node.where = where;
    if (!json.contains("name") || !json["name"].is_string()) {
        throw DataError(file, where, "an object needs \"name\": \"...\"");
    }
    const Json* rect = nullptr;
    for (const auto& [key, value] : json.items()) {
        const std::string at = Join(where, key);
        if (key == "name") {
            node.name = value.get<std::string>();
            if (node.name.empty() || node.name.find('/') != std::string::npos ||
                node.name.find(':') != std::string::npos) {
                throw DataError(file, at, "a name is not empty and has no '/' or ':'");
            }
        } else if (key == "tag") {
            node.tag = Read<std::string>(value, file, at);
        } else if (key == "active") {
            node.active = Read<bool>(value, file, at);
        } else if (key == "transform") {
            ParseTransform(value, node, file, at);
        } else if (key == "rect") {
            rect = &value;
        } else if (key == "components") {
            if (!value.is_array()) {
                throw DataError(file, at,
                                "expected an array of components, got " + JsonTypeName(value));
            }
            for (std::size_t i = 0; i < value.size(); ++i) {
                node.components.push_back(
                    ParseComponent(value[i], file, Join(at, std::to_string(i)), types));
            }
        } else if (key == "children") {
            if (!value.is_array()) {
                throw DataError(file, at,
                                "expected an array of objects, got " + JsonTypeName(value));
            }
            for (std::size_t i = 0; i < value.size(); ++i) {
                node.children.push_back(
                    ParseObject(value[i], file, Join(at, std::to_string(i)), types, depth + 1));
            }
        } else {
            throw DataError(file, at,
                            "unknown key \"" + key +
                                "\" (an object has name, tag, active, transform or rect, "
                                "components, children)");
        }
    }
    if (rect != nullptr) {
        // UI layout is a component of its own, first on the object, so the toolkit owns its rules.
        const std::string at = Join(where, "rect");
        if (json.contains("transform")) {
            throw DataError(file, at, "an object has either a transform or a rect, not both");
        }
        Json layout = rect->is_object() ? *rect : Json();
        if (!rect->is_object()) {
            throw DataError(file, at, "expected a rect object, got " + JsonTypeName(*rect));
        }
        if (types.Find("RectTransform") == nullptr) {
            throw DataError(file, at, "rect needs the UI toolkit, which this build does not have");
        }
        layout["type"] = "RectTransform";
        node.components.insert(node.components.begin(), ParseComponent(layout, file, at, types));
    }
    return node;
}

}  // namespace trainsim
