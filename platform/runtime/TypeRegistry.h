// The component types the data files may name, with their field tables (the same table sets
// fields from JSON and reads them for automation), the methods event lists may call, and the
// static fields automation may read.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/runtime/FieldCodec.h"

namespace trainsim {

struct FieldInfo {
    std::string name;
    std::function<void(Behaviour&, const Json&, DecodeContext&)> decode;
    std::function<Json(const Behaviour&)> encode;
    std::function<void(const Behaviour&, std::vector<Ref<GameObject>>&)> objects;
};

struct ComponentType;

// A method an event list may call: "LevelManager.ShowSecondaryObjectives" with [1].
struct MethodInfo {
    std::string name;                      ///< "Type.Method"
    const ComponentType* owner = nullptr;  ///< null: a method of GameObject itself
    std::size_t arity = 0;
    // Decodes the arguments (throws FieldError when they do not fit); while not checking, calls.
    std::function<void(Object* target, const Json& args, DecodeContext& ctx, bool call)> run;
};

struct ComponentType {
    std::string name;
    std::type_index type{typeid(void)};
    std::uint8_t callbacks = 0;
    std::function<std::unique_ptr<Behaviour>()> create;
    std::unique_ptr<Behaviour>
        prototype;  ///< an unattached instance, for type tests while checking
    bool (*accepts)(const Behaviour&) = nullptr;  ///< is this component of this type (or derived)?
    std::vector<FieldInfo> fields;
    // A check of the decoded fields together, at load; throws FieldError, reported at checkField.
    std::function<void(const Behaviour&)> check;
    std::string checkField;
    // While data is checked, a reference to this component gets a copy decoded from its
    // fields (its own references left empty), so that another component's check can read it.
    bool lentToChecks = false;
    // Registered by the platform itself: the only components its renderers and sound read.
    bool platform = false;

    const FieldInfo* FindField(std::string_view field) const;
    // True when this type derives from the type `test` stands for.
    bool Is(bool (*test)(const Behaviour&)) const { return test(*prototype); }
};

struct StaticFieldInfo {
    std::string name;  ///< "GameConstants.CurrentLevel"
    std::function<Json()> encode;
    std::function<void(const Json&)> decode;
    // A value as the field would hold it (an enum's index as its name), without touching it.
    std::function<Json(const Json&)> normalize;
};

class TypeRegistry;

template <class T>
class ComponentBuilder {
public:
    ComponentBuilder(TypeRegistry& registry, ComponentType& type)
        : registry_(&registry), type_(&type) {}

    // A field of T or of one of its bases (a BoxCollider's isTrigger lives on Collider).
    template <class F, class Owner>
    requires std::is_base_of_v<Owner, T> ComponentBuilder& Field(std::string name,
                                                                 F Owner::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.decode = [member](Behaviour& b, const Json& j, DecodeContext& ctx) {
            Decode(j, static_cast<T&>(b).*member, ctx);
        };
        f.encode = [member](const Behaviour& b) {
            return Encode(static_cast<const T&>(b).*member);
        };
        f.objects = [member](const Behaviour& b, std::vector<Ref<GameObject>>& out) {
            CollectObjects(static_cast<const T&>(b).*member, out);
        };
        type_->fields.push_back(std::move(f));
        return *this;
    }

    // A length of time in seconds: a negative one (or not a number) is bad data, refused at
    // load rather than left to run a countdown backwards.
    template <class Owner>
    requires std::is_base_of_v<Owner, T> ComponentBuilder& Seconds(std::string name,
                                                                   float Owner::*member) {
        Field(std::move(name), member);
        type_->fields.back().decode = [member](Behaviour& b, const Json& j, DecodeContext& ctx) {
            float seconds = 0.0f;
            Decode(j, seconds, ctx);
            if (!(seconds >= 0.0f) || !std::isfinite(seconds)) {
                throw FieldError("expected seconds, 0 or more, got " + j.dump());
            }
            static_cast<T&>(b).*member = seconds;
        };
        return *this;
    }

    // `check(component)` throws FieldError when the fields, each fine alone, cannot work together;
    // the message names `field`.
    template <class F>
    ComponentBuilder& Check(std::string field, F check) {
        type_->checkField = std::move(field);
        type_->check = [check](const Behaviour& b) { check(static_cast<const T&>(b)); };
        return *this;
    }
    ComponentBuilder& LentToChecks() {
        type_->lentToChecks = true;
        return *this;
    }

    // The fields of a registered base type, so a derived component reads the same keys.
    template <class B>
    ComponentBuilder& Base();

    template <class R, class... A>
    ComponentBuilder& Method(const std::string& name, R (T::*fn)(A...));

private:
    TypeRegistry* registry_;
    ComponentType* type_;
};

class TypeRegistry {
public:
    TypeRegistry();

    template <class T>
    ComponentBuilder<T> Component(const std::string& name) {
        auto type = std::make_unique<ComponentType>();
        type->name = name;
        type->type = std::type_index(typeid(T));
        type->callbacks = OverriddenCallbacks<T>();
        type->create = [] { return std::unique_ptr<Behaviour>(std::make_unique<T>()); };
        type->prototype = std::make_unique<T>();
        type->accepts = [](const Behaviour& b) { return dynamic_cast<const T*>(&b) != nullptr; };
        ComponentType& ref = *type;
        byName_[name] = &ref;
        byType_[ref.type] = &ref;
        types_.push_back(std::move(type));
        return ComponentBuilder<T>(*this, ref);
    }

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(const std::type_info& type) const;
    const std::vector<std::unique_ptr<ComponentType>>& Types() const { return types_; }
    // Marks every type registered so far as the platform's own.
    void MarkPlatformTypes() {
        for (const auto& type : types_) {
            type->platform = true;
        }
    }

    void AddMethod(std::shared_ptr<const MethodInfo> method);
    std::shared_ptr<const MethodInfo> FindMethod(std::string_view qualified) const;

    template <class V>
    void StaticField(const std::string& qualified, V* variable) {
        StaticFieldInfo f;
        f.name = qualified;
        f.encode = [variable] { return Encode(*variable); };
        f.decode = [variable](const Json& j) {
            PlainContext ctx;
            Decode(j, *variable, ctx);
        };
        f.normalize = [](const Json& j) {
            V value{};
            PlainContext ctx;
            Decode(j, value, ctx);
            return Encode(value);
        };
        statics_[qualified] = std::move(f);
    }
    const StaticFieldInfo* FindStatic(std::string_view qualified) const;

private:
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::string, ComponentType*> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
    std::unordered_map<std::string, std::shared_ptr<const MethodInfo>> methods_;
    std::unordered_map<std::string, StaticFieldInfo> statics_;
};

template <class T>
template <class B>
ComponentBuilder<T>& ComponentBuilder<T>::Base() {
    static_assert(std::is_base_of_v<B, T>);
    const ComponentType* base = registry_->Find(typeid(B));
    if (base == nullptr) {
        throw std::logic_error("register the base component before " + type_->name);
    }
    for (const FieldInfo& f : base->fields) {
        type_->fields.push_back(f);  // the base's accessors cast to B&, which a T is
    }
    return *this;
}

namespace detail {
template <class Tuple, std::size_t... I>
void DecodeArgs(const Json& args, Tuple& values, DecodeContext& ctx, std::index_sequence<I...>) {
    (([&] {
         ctx.where.push_back("args/" + std::to_string(I));
         Decode(args[I], std::get<I>(values), ctx);
         ctx.where.pop_back();
     }()),
     ...);
}
}  // namespace detail

template <class T>
template <class R, class... A>
ComponentBuilder<T>& ComponentBuilder<T>::Method(const std::string& name, R (T::*fn)(A...)) {
    auto method = std::make_shared<MethodInfo>();
    method->name = type_->name + "." + name;
    method->owner = type_;
    method->arity = sizeof...(A);
    method->run = [fn](Object* target, const Json& args, DecodeContext& ctx, bool call) {
        const std::size_t given = args.is_array() ? args.size() : 0;
        if (given != sizeof...(A)) {
            throw FieldError("takes " + std::to_string(sizeof...(A)) + " argument(s), got " +
                             std::to_string(given));
        }
        std::tuple<std::decay_t<A>...> values;
        detail::DecodeArgs(args, values, ctx, std::index_sequence_for<A...>{});
        if (call) {
            auto& self = static_cast<T&>(*static_cast<Behaviour*>(target));
            std::apply([&](auto&... v) { (self.*fn)(v...); }, values);
        }
    };
    registry_->AddMethod(std::move(method));
    return *this;
}

}  // namespace trainsim
