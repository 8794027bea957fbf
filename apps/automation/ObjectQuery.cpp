#include "apps/automation/ObjectQuery.h"

#include <typeinfo>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "platform/runtime/TypeRegistry.h"

namespace trainsim::automation {

namespace {

constexpr std::size_t kMaxIndex = 1'000'000'000;

// "Type.field" or "Type.field[...]", split at the first '.'; the index is still text.
struct Split {
    std::string type;
    std::string field;
    std::optional<std::string> index;  ///< what stands after the field, "[3]" or worse
};

std::optional<Split> SplitTypeField(std::string_view text) {
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == text.size()) {
        return std::nullopt;
    }
    Split split;
    split.type = std::string(text.substr(0, dot));
    const std::string_view rest = text.substr(dot + 1);
    const std::size_t bracket = rest.find('[');
    split.field = std::string(rest.substr(0, bracket));
    if (bracket != std::string_view::npos) {
        split.index = std::string(rest.substr(bracket));
    }
    return split;
}

// "[3]" -> 3; nullopt for anything else.
std::optional<std::size_t> ParseIndex(std::string_view text) {
    if (text.size() < 3 || text.front() != '[' || text.back() != ']') {
        return std::nullopt;
    }
    std::size_t value = 0;
    for (const char c : text.substr(1, text.size() - 2)) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::size_t>(c - '0');
        if (value > kMaxIndex) {
            return std::nullopt;
        }
    }
    return value;
}

enum class Holds { Object, Objects, Value };

// What a field holds, judged from the type's unattached instance: a reference encodes as one
// object, a list of references as an array with one object per element.
Holds Classify(const ComponentType& type, const FieldInfo& field) {
    if (!field.objects || !field.encode || !type.prototype) {
        return Holds::Value;
    }
    std::vector<Ref<GameObject>> objects;
    field.objects(*type.prototype, objects);
    const Json encoded = field.encode(*type.prototype);
    if (encoded.is_array() && objects.size() == encoded.size()) {
        return Holds::Objects;
    }
    if (!encoded.is_array() && objects.size() == 1) {
        return Holds::Object;
    }
    return Holds::Value;
}

std::string FieldList(const ComponentType& type) {
    std::string list;
    for (const FieldInfo& f : type.fields) {
        list += (list.empty() ? "" : ", ") + f.name;
    }
    return list.empty() ? "none" : list;
}

}  // namespace

std::optional<ObjectQuery> ParseObjectQuery(std::string_view text, const TypeRegistry& types,
                                            std::string& error) {
    ObjectQuery query;
    query.text = std::string(text);
    if (text.empty()) {
        error = "an object name is not empty";
        return std::nullopt;
    }
    if (text.find('/') != std::string_view::npos) {
        if (text.front() == '/' || text.back() == '/' ||
            text.find("//") != std::string_view::npos) {
            error = "the path " + Quoted(text) + " has an empty name in it";
            return std::nullopt;
        }
        query.kind = ObjectQuery::Kind::Path;
        return query;
    }
    if (const auto split = SplitTypeField(text)) {
        const ComponentType* type = types.Find(split->type);
        const FieldInfo* field = type ? type->FindField(split->field) : nullptr;
        if (field != nullptr) {
            query.kind = ObjectQuery::Kind::Field;
            query.type = split->type;
            query.field = split->field;
            const std::string name = split->type + "." + split->field;
            if (split->index) {
                query.index = ParseIndex(*split->index);
                if (!query.index) {
                    error = Quoted(text) + ": an index is a whole number in brackets, as in " +
                            name + "[0]";
                    return std::nullopt;
                }
            }
            switch (Classify(*type, *field)) {
                case Holds::Value:
                    error = name + " holds a value, not an object";
                    return std::nullopt;
                case Holds::Objects:
                    if (!query.index) {
                        error = name + " is a list of objects; name one, as in " + name + "[0]";
                        return std::nullopt;
                    }
                    break;
                case Holds::Object:
                    if (query.index) {
                        error = name + " refers to one object, not a list";
                        return std::nullopt;
                    }
                    break;
            }
            return query;
        }
    }
    if (types.Find(text) != nullptr) {
        query.kind = ObjectQuery::Kind::Type;
        query.type = std::string(text);
        return query;
    }
    query.kind = ObjectQuery::Kind::Name;
    return query;
}

Ref<Behaviour> FindComponent(const Runtime& runtime, const ComponentType& type) {
    Ref<Behaviour> active;
    Ref<Behaviour> inactive;
    runtime.ForEachObject([&](GameObject& object) {
        if (active || object.destroyed()) {
            return;
        }
        for (const auto& component : object.Components()) {
            if (component->destroyed() || !type.accepts(*component)) {
                continue;
            }
            if (object.activeInHierarchy()) {
                active = Ref<Behaviour>(*component);
                return;
            }
            if (!inactive) {
                inactive = Ref<Behaviour>(*component);
            }
        }
    });
    return active ? active : inactive;
}

Found FindObject(const ObjectQuery& query, const Runtime& runtime, const TypeRegistry& types) {
    Found found;
    switch (query.kind) {
        case ObjectQuery::Kind::Path:
        case ObjectQuery::Kind::Name: {
            found.object = runtime.Find(query.text);
            if (!found.object) {
                found.why =
                    (query.kind == ObjectQuery::Kind::Path ? "no object at " : "no object named ") +
                    Quoted(query.text);
                // "BoxColider.size" and "BoxCollider.sise" are names by the rules; say what was
                // meant.
                if (const auto split = SplitTypeField(query.text)) {
                    if (const ComponentType* type = types.Find(split->type)) {
                        found.why += " (" + split->type + " has no field " + Quoted(split->field) +
                                     "; its fields: " + FieldList(*type) + ")";
                    }
                }
            }
            return found;
        }
        case ObjectQuery::Kind::Type:
        case ObjectQuery::Kind::Field:
            break;
    }
    const ComponentType* type = types.Find(query.type);
    if (type == nullptr) {
        found.why = "this build has no component type " + Quoted(query.type);
        return found;
    }
    const Ref<Behaviour> component = FindComponent(runtime, *type);
    if (!component) {
        found.why = "no live " + query.type;
        return found;
    }
    if (query.kind == ObjectQuery::Kind::Type) {
        found.object = Ref<GameObject>(component->gameObject());
        return found;
    }
    const FieldInfo* field = type->FindField(query.field);
    if (field == nullptr || !field->objects || !field->encode) {
        found.why = "this build has no field " + query.type + "." + query.field;
        return found;
    }
    std::vector<Ref<GameObject>> objects;
    field->objects(*component, objects);
    const Json encoded = field->encode(*component);
    const std::string where = component->gameObject().Path() + ":" + query.type + "." + query.field;
    if (query.index) {
        if (!encoded.is_array() || encoded.size() != objects.size()) {
            found.why = where + " is not a list of objects";
            return found;
        }
        if (*query.index >= objects.size()) {
            found.why = where + "[" + std::to_string(*query.index) +
                        "] is past the end of the list, which has " +
                        std::to_string(objects.size());
            return found;
        }
        found.object = objects[*query.index];
    } else {
        if (encoded.is_array() || objects.size() != 1) {
            found.why = where + " does not refer to one object";
            return found;
        }
        found.object = objects.front();
    }
    if (!found.object) {
        found.why = where + (query.index ? "[" + std::to_string(*query.index) + "]" : "") +
                    " refers to no object";
    }
    return found;
}

std::optional<FieldQuery> ParseFieldQuery(std::string_view text, const TypeRegistry& types,
                                          std::string& error) {
    const auto split = SplitTypeField(text);
    if (!split) {
        error =
            "expected \"Type.field\" or a static field such as \"GameConstants.CurrentLevel\", "
            "got " +
            Quoted(text);
        return std::nullopt;
    }
    FieldQuery query;
    query.text = std::string(text);
    query.type = split->type;
    query.field = split->field;
    if (split->index) {
        query.index = ParseIndex(*split->index);
        if (!query.index) {
            error = Quoted(text) + ": an index is a whole number in brackets, as in " +
                    split->type + "." + split->field + "[0]";
            return std::nullopt;
        }
    }
    if (types.FindStatic(split->type + "." + split->field) != nullptr) {
        query.isStatic = true;
        return query;
    }
    const ComponentType* type = types.Find(split->type);
    if (type == nullptr) {
        error = "no component type or static field " + Quoted(split->type + "." + split->field);
        return std::nullopt;
    }
    if (type->FindField(split->field) == nullptr) {
        error = split->type + " has no field " + Quoted(split->field) +
                "; its fields: " + FieldList(*type);
        return std::nullopt;
    }
    return query;
}

FieldValue ReadField(const FieldQuery& query, const Runtime& runtime, const TypeRegistry& types) {
    FieldValue out;
    Json value;
    if (query.isStatic) {
        const StaticFieldInfo* info = types.FindStatic(query.type + "." + query.field);
        if (info == nullptr || !info->encode) {
            out.why = "this build has no static field " + query.type + "." + query.field;
            return out;
        }
        value = info->encode();
    } else {
        const ComponentType* type = types.Find(query.type);
        const FieldInfo* field = type ? type->FindField(query.field) : nullptr;
        if (field == nullptr || !field->encode) {
            out.why = "this build has no field " + query.type + "." + query.field;
            return out;
        }
        const Ref<Behaviour> component = FindComponent(runtime, *type);
        if (!component) {
            out.why = "no live " + query.type;
            return out;
        }
        value = field->encode(*component);
    }
    if (query.index) {
        if (!value.is_array()) {
            out.why =
                query.type + "." + query.field + " is " + JsonTypeName(value) + ", not a list";
            return out;
        }
        if (*query.index >= value.size()) {
            out.why = query.text + " is past the end of the list, which has " +
                      std::to_string(value.size());
            return out;
        }
        value = Json(value[*query.index]);
    }
    out.found = true;
    out.value = std::move(value);
    return out;
}

std::optional<std::string> LabelText(const GameObject& object, const TypeRegistry& types) {
    const auto textOf = [](const ComponentType* type,
                           const Behaviour& component) -> std::optional<std::string> {
        const FieldInfo* field = type ? type->FindField("text") : nullptr;
        if (field == nullptr || !field->encode) {
            return std::nullopt;
        }
        const Json value = field->encode(component);
        return value.is_string() ? std::optional<std::string>(value.get<std::string>())
                                 : std::nullopt;
    };
    for (const auto& owned : object.Components()) {
        const Behaviour& component = *owned;
        if (component.destroyed()) {
            continue;
        }
        // The most derived registered type first; a component of an unregistered subclass
        // still reads through the type it derives from.
        if (auto text = textOf(types.Find(typeid(component)), component)) {
            return text;
        }
        for (const auto& type : types.Types()) {
            if (type->accepts != nullptr && type->accepts(component)) {
                if (auto text = textOf(type.get(), component)) {
                    return text;
                }
            }
        }
    }
    return std::nullopt;
}

Found FindNamedObject(const std::string& text, const Runtime& runtime, const TypeRegistry& types) {
    std::string error;
    const auto query = ParseObjectQuery(text, types, error);
    if (!query) {
        return {{}, error};
    }
    return FindObject(*query, runtime, types);
}

}  // namespace trainsim::automation
