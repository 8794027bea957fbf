// How field values are read from JSON and written back for automation: one overload of
// Decode/Encode per field type, shared by every component's field table.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/Asset.h"
#include "platform/runtime/Behaviour.h"
#include "platform/runtime/Color.h"
#include "platform/runtime/DataError.h"
#include "platform/runtime/Enum.h"
#include "platform/runtime/GameObject.h"

namespace trainsim {

using Json = nlohmann::json;

// A forward declaration is enough here, because shared_ptr may name an incomplete type, even for
// the null that FindMethod returns.
struct MethodInfo;

// Resolves references while fields are decoded. While checking assets it resolves against the
// template's description and returns null refs; while instantiating, against the new objects.
class DecodeContext {
public:
    virtual ~DecodeContext() = default;
    virtual bool Checking() const = 0;
    // "@", "@Panel/NextBtn": an object of the same template or scene.
    virtual Ref<GameObject> ResolveObject(std::string_view path) = 0;
    // "@Panel/NextBtn:Button" or "@Panel/NextBtn" (the first component that `accepts`).
    virtual Ref<Behaviour> ResolveComponent(std::string_view path, std::string_view typeName,
                                            bool (*accepts)(const Behaviour&),
                                            std::string_view wanted) = 0;
    // "$textures/SnowRocks": an asset of the kind `accepts`.
    virtual Ref<Asset> ResolveAsset(std::string_view name, bool (*accepts)(const Asset&),
                                    std::string_view wanted) = 0;

    // A method event lists may call ("LevelManager.ShowSecondaryObjectives"), or null.
    virtual std::shared_ptr<const MethodInfo> FindMethod(std::string_view) { return nullptr; }

    // Where in the JSON the value being decoded sits, for messages.
    std::vector<std::string> where;
};

// A context for values that may not hold references (method arguments, settings).
class PlainContext : public DecodeContext {
public:
    bool Checking() const override { return false; }
    Ref<GameObject> ResolveObject(std::string_view) override;
    Ref<Behaviour> ResolveComponent(std::string_view, std::string_view, bool (*)(const Behaviour&),
                                    std::string_view) override;
    Ref<Asset> ResolveAsset(std::string_view, bool (*)(const Asset&), std::string_view) override;
};

std::string JsonTypeName(const Json& value);

// ----- scalars

void Decode(const Json& j, bool& out, DecodeContext& ctx);
void Decode(const Json& j, std::int32_t& out, DecodeContext& ctx);
void Decode(const Json& j, float& out, DecodeContext& ctx);
void Decode(const Json& j, double& out, DecodeContext& ctx);
void Decode(const Json& j, std::string& out, DecodeContext& ctx);
void Decode(const Json& j, glm::vec2& out, DecodeContext& ctx);
void Decode(const Json& j, glm::vec3& out, DecodeContext& ctx);
void Decode(const Json& j, glm::vec4& out, DecodeContext& ctx);
void Decode(const Json& j, glm::quat& out, DecodeContext& ctx);  // Euler angles in degrees
void Decode(const Json& j, Color& out, DecodeContext& ctx);  // "#rrggbb", "#rrggbbaa", [r,g,b,a]
void Decode(const Json& j, Ref<GameObject>& out, DecodeContext& ctx);

Json Encode(const bool& v);
Json Encode(const std::int32_t& v);
Json Encode(const float& v);
Json Encode(const double& v);
Json Encode(const std::string& v);
Json Encode(const glm::vec2& v);
Json Encode(const glm::vec3& v);
Json Encode(const glm::vec4& v);
Json Encode(const glm::quat& v);
Json Encode(const Color& v);
Json Encode(const Ref<GameObject>& v);

// Encode calls this for each Behaviour type and passes only the base reference, so the text has to
// come from the component itself, not from the static type of the field.
std::string ComponentRefText(const Behaviour& component);

// ----- enumerations declared with TRAINSIM_ENUM

template <class E>
requires std::is_enum_v<E>
void Decode(const Json& j, E& out, DecodeContext&) {
    // The position of a name is the value of its enumerator, so the enumeration must count up from
    // 0 without gaps: the third name decodes to static_cast<E>(2).
    const auto names = EnumNamesOf(E{});
    if (j.is_string()) {
        const auto text = j.get<std::string>();
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == text) {
                out = static_cast<E>(i);
                return;
            }
        }
        std::string known;
        for (const auto& n : names) {
            known += (known.empty() ? "" : ", ") + n;
        }
        throw FieldError("unknown value \"" + text + "\" (one of: " + known + ")");
    }
    // Signed and unsigned integers both pass this test, but 2.0 is a float and falls through to
    // the last error.
    if (j.is_number_integer()) {
        // Asking for unsigned first keeps a number above the int64 range from being read as a
        // negative one. With four names, 3 is accepted, while 4 and -1 both end in the range
        // error.
        const bool negative = !j.is_number_unsigned() && j.get<std::int64_t>() < 0;
        if (!negative && j.get<std::uint64_t>() < names.size()) {
            out = static_cast<E>(j.get<std::uint64_t>());
            return;
        }
        throw FieldError("value " + j.dump() + " is out of range");
    }
    throw FieldError("expected a name or a number, got " + JsonTypeName(j));
}

template <class E>
requires std::is_enum_v<E> Json Encode(const E& v) {
    const auto names = EnumNamesOf(E{});
    // A negative value turns into a huge index here, so it fails the bounds test below and is
    // written as its plain number, as is a value past the last name.
    const auto i = static_cast<std::size_t>(v);
    return i < names.size() ? Json(names[i]) : Json(static_cast<std::int64_t>(v));
}

// ----- references to components and assets

template <class T>
requires(std::is_base_of_v<Behaviour, T> ||
         std::is_base_of_v<Asset, T>) void Decode(const Json& j, Ref<T>& out, DecodeContext& ctx) {
    // Null clears the reference without asking the context, for components and assets alike.
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (!j.is_string()) {
        throw FieldError("expected a reference string or null, got " + JsonTypeName(j));
    }
    // Path and type below are views into this string, so it has to live until the context has
    // returned.
    const std::string text = j.get<std::string>();
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        if (text.empty() || text[0] != '@') {
            throw FieldError("a component reference starts with '@', got \"" + text + "\"");
        }
        // "@Panel/NextBtn:Button" splits into "@Panel/NextBtn" and "Button"; the path keeps its
        // '@'. Without a colon, find gives npos, substr takes the whole text and the type stays
        // empty, which leaves the choice to the predicate.
        const std::size_t colon = text.find(':');
        const std::string_view path = std::string_view(text).substr(0, colon);
        const std::string_view type = colon == std::string::npos
                                          ? std::string_view{}
                                          : std::string_view(text).substr(colon + 1);
        // The resolver is virtual and so cannot be a template. The lambda carries T across
        // instead: it captures nothing, so it converts to the plain function pointer the context
        // expects. If resolving throws, out keeps its old value.
        Ref<Behaviour> found = ctx.ResolveComponent(
            path, type,
            [](const Behaviour& b) {
                // Any component will do for a plain component reference.
                if constexpr (std::is_same_v<T, Behaviour>) {
                    return true;
                } else {
                    return dynamic_cast<const T*>(&b) != nullptr;
                }
            },
            NameOfType(typeid(T)));
        out = RefCast<T>(found);
    } else {
        if (text.empty() || text[0] != '$') {
            throw FieldError("an asset reference starts with '$', got \"" + text + "\"");
        }
        // Unlike the '@' of a component path, the '$' is dropped: "$textures/SnowRocks" is looked
        // up as "textures/SnowRocks".
        Ref<Asset> found = ctx.ResolveAsset(
            std::string_view(text).substr(1),
            [](const Asset& a) { return dynamic_cast<const T*>(&a) != nullptr; },
            NameOfType(typeid(T)));
        out = RefCast<T>(found);
    }
}

template <class T>
requires(std::is_base_of_v<Behaviour, T> || std::is_base_of_v<Asset, T>) Json
    Encode(const Ref<T>& v) {
    const T* target = v.Get();
    // An empty reference becomes JSON null, which Decode turns back into an empty reference.
    if (target == nullptr) {
        return nullptr;
    }
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        return ComponentRefText(*target);
    } else {
        return "$" + target->name();
    }
}

// ----- arrays

template <class T>
void Decode(const Json& j, std::vector<T>& out, DecodeContext& ctx) {
    if (!j.is_array()) {
        throw FieldError("expected an array, got " + JsonTypeName(j));
    }
    // Elements are decoded into a local vector and moved to out at the end, so a bad element
    // leaves the old contents of out whole. T must be default-constructible, as the slots exist
    // before they are filled.
    std::vector<T> values(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        // When an element throws, pop_back is skipped and its index stays in where, so the catcher
        // can tell the place: element 0 of inner array 2 leaves "2", "0". A context used again
        // after a failure still carries these entries.
        ctx.where.push_back(std::to_string(i));
        // Since ctx belongs to trainsim, argument-dependent lookup also finds Decode overloads
        // declared after this template.
        Decode(j[i], values[i], ctx);
        ctx.where.pop_back();
    }
    out = std::move(values);
}

template <class T>
Json Encode(const std::vector<T>& v) {
    // Starting from an explicit array makes an empty vector come out as [] and not as null.
    Json array = Json::array();
    for (const T& item : v) {
        // No context argument helps the lookup here, so overloads for types outside trainsim, such
        // as glm::vec3 or std::string, must be declared above this template.
        array.push_back(Encode(item));
    }
    return array;
}

// ----- the objects a field names, for automation ("Type.field", "Type.field[3]")

inline void CollectObjects(const Ref<GameObject>& v, std::vector<Ref<GameObject>>& out) {
    // Empty references are added too, so that entry 3 of the result still belongs to element 3 of
    // the field.
    out.push_back(v);
}
template <class T>
requires std::is_base_of_v<Behaviour, T>
void CollectObjects(const Ref<T>& v, std::vector<Ref<GameObject>>& out) {
    // A null component reference must not be dereferenced; it adds an empty object reference,
    // which keeps the positions in step.
    out.push_back(v ? Ref<GameObject>(v->gameObject()) : Ref<GameObject>());
}
template <class T>
void CollectObjects(const std::vector<T>& v, std::vector<Ref<GameObject>>& out) {
    // Results are appended and out is not cleared, so nested vectors come out as one flat list.
    for (const T& item : v) {
        CollectObjects(item, out);
    }
}
// Fallback for values that name no object, such as numbers, strings and asset references: they add
// nothing. The overloads above are more specialised and win wherever they fit.
template <class T>
void CollectObjects(const T&, std::vector<Ref<GameObject>>&) {}

}  // namespace trainsim
