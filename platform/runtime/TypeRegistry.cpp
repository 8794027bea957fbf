#include "platform/runtime/TypeRegistry.h"

namespace trainsim {

const FieldInfo* ComponentType::FindField(std::string_view field) const {
    for (const FieldInfo& f : fields) {
        if (f.name == field) {
            return &f;
        }
    }
    return nullptr;
}

TypeRegistry::TypeRegistry() {
    // The calls every object answers to, for event lists that show or hide things.
    auto setActive = std::make_shared<MethodInfo>();
    setActive->name = "GameObject.SetActive";
    setActive->arity = 1;
    setActive->run = [](Object* target, const Json& args, DecodeContext& ctx, bool call) {
        if (!args.is_array() || args.size() != 1) {
            throw FieldError("takes 1 argument(s)");
        }
        bool value = false;
        ctx.where.push_back("args/0");
        Decode(args[0], value, ctx);
        ctx.where.pop_back();
        if (call) {
            static_cast<GameObject*>(target)->SetActive(value);
        }
    };
    AddMethod(std::move(setActive));
}

const ComponentType* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* TypeRegistry::Find(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

void TypeRegistry::AddMethod(std::shared_ptr<const MethodInfo> method) {
    methods_[method->name] = std::move(method);
}

std::shared_ptr<const MethodInfo> TypeRegistry::FindMethod(std::string_view qualified) const {
    auto it = methods_.find(std::string(qualified));
    return it == methods_.end() ? nullptr : it->second;
}

const StaticFieldInfo* TypeRegistry::FindStatic(std::string_view qualified) const {
    auto it = statics_.find(std::string(qualified));
    return it == statics_.end() ? nullptr : &it->second;
}

}  // namespace trainsim
