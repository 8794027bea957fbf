// What a scenario names: an object ("Game/Menu/Play", "Type.field[3]", "Type", a bare name) or a
// field's value ("Type.field", "GameConstants.CurrentLevel"), checked against the build's types
// and then found in the running game.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "apps/automation/JsonText.h"
#include "platform/runtime/Object.h"

namespace trainsim {
class Behaviour;
class GameObject;
class Runtime;
class TypeRegistry;
struct ComponentType;
}  // namespace trainsim

namespace trainsim::automation {

// Queries keep names, not pointers: a scenario is checked against one type registry and run
// against the platform's.
struct ObjectQuery {
    enum class Kind {
        Path,   ///< contains '/': names from a root object
        Field,  ///< "Type.field" or "Type.field[i]": the object a reference field names
        Type,   ///< the object carrying the first live component of that type
        Name,   ///< the first object with that name
    };
    Kind kind = Kind::Name;
    std::string text;
    std::string type;
    std::string field;
    std::optional<std::size_t> index;
};

// Sorts `text` in resolution order: '/' makes a path; "X.y" or "X.y[n]" with X a registered type
// that has field y is a field; a registered type name is a type; anything else a bare name.
// Returns nullopt with `error` set for names that cannot work: an empty path segment, a bad
// index, a field that holds no object, a list named without an index.
std::optional<ObjectQuery> ParseObjectQuery(std::string_view text, const TypeRegistry& types,
                                            std::string& error);

// The object, or null and why not ("no live BoxCollider", "index 3 is past the end of 2").
struct Found {
    Ref<GameObject> object;
    std::string why;
};
Found FindObject(const ObjectQuery& query, const Runtime& runtime, const TypeRegistry& types);
// Parses `text` and finds its object: what a checked step or condition names, in the game.
Found FindNamedObject(const std::string& text, const Runtime& runtime, const TypeRegistry& types);

// A field's value: a static field ("GameConstants.CurrentLevel") or a field of the first live
// component of the type; with [i], one element of an array value.
struct FieldQuery {
    std::string text;
    std::string type;
    std::string field;
    bool isStatic = false;
    std::optional<std::size_t> index;
};
std::optional<FieldQuery> ParseFieldQuery(std::string_view text, const TypeRegistry& types,
                                          std::string& error);

struct FieldValue {
    bool found = false;
    Json value;
    std::string why;  ///< when not found
};
FieldValue ReadField(const FieldQuery& query, const Runtime& runtime, const TypeRegistry& types);

// The first live component of `type` (or derived), on an active object if any has one.
Ref<Behaviour> FindComponent(const Runtime& runtime, const ComponentType& type);

// A label's text: the first component of the object with a string field named "text".
std::optional<std::string> LabelText(const GameObject& object, const TypeRegistry& types);

}  // namespace trainsim::automation
