/*
 * Finds fields, methods and component types by name, and wraps a field codec and an address
 * function into the load and save calls of a FieldInfo. Registrars fill the global registry, which
 * keeps pointers to type descriptions it does not own.
 */
#include "engine/core/TypeInfo.h"

#include <cxxabi.h>

#include <nlohmann/json.hpp>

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
    // Built on the first call, so registrars that run during static initialisation find it ready,
    // whatever order their source files are initialised in.
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::Add(const TypeInfo& type) {
    // A second type with the same name replaces the first.
    types_[type.name] = &type;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second;
}

namespace detail {

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer has to release it with free.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && name ? name.get() : type.name();
    const auto colon = full.rfind("::");
    // Keeps what follows the last "::", so hw::Door becomes Door.
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

FieldInfo MakeField(std::string name, const FieldCodec& codec,
                    std::function<const void*(const Component&)> address) {
    FieldInfo f;
    f.name = std::move(name);
    // The closures below hold the codec by reference, so it must outlive the FieldInfo.
    f.kind = codec.Kind();
    // The component handed to load is not const: the field's address may be written through.
    f.load = [&codec, address](Component& c, const nlohmann::json& j, const FieldContext& ctx) {
        codec.Load(const_cast<void*>(address(c)), j, ctx);
    };
    f.save = [&codec, address](const Component& c, const FieldContext& ctx) {
        return codec.Save(address(c), ctx);
    };
    return f;
}

}  // namespace detail

}  // namespace hw
