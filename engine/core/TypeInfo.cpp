#include "engine/core/TypeInfo.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Component.h"

namespace hw {

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
    for (const MethodInfo& m : methods)
        if (m.name == methodName) return &m;
    return nullptr;
}

TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::Add(const TypeInfo& type) {
    types_[type.name] = &type;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second;
}

namespace detail {

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && name ? name.get() : type.name();
    const auto colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

void ThrowFieldType(const char* expected, const nlohmann::json& got) {
    throw FieldError(std::string("expected ") + expected + ", got " + got.dump());
}

GameObject* OwnerOf(const Component* component) {
    return component ? &component->Object() : nullptr;
}

}  // namespace detail

void FieldTraits<ObjectRef>::Load(ObjectRef& v, const nlohmann::json& j, const FieldContext& ctx) {
    if (j.is_null()) {
        v.Reset();
        return;
    }
    GameObject* o = ctx.ResolveObject(j);
    v = o ? o->Handle() : ObjectRef();
}

nlohmann::json FieldTraits<ObjectRef>::Save(const ObjectRef& v, const FieldContext& ctx) {
    return ctx.ReferenceTo(v.Get());
}

}  // namespace hw
