// What the engine knows about a component class: its name, which moments it overrides, its
// creation order, its designer fields and the operations that delayed calls and buttons invoke
// by name. A class lists its fields and operations once, in a static Describe(TypeBuilder<T>&),
// and registers with HW_REGISTER_COMPONENT; that one list serves loading, linting and the dump.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/FieldTraits.h"

namespace hw {

class Component;
class Collider;

enum Moment : uint32_t {
    kMomentCreate = 1u << 0,
    kMomentFirstFrame = 1u << 1,
    kMomentFrame = 1u << 2,
    kMomentPhysicsStep = 1u << 3,
    kMomentTriggerEnter = 1u << 4,
    kMomentTriggerStay = 1u << 5,
    kMomentCollisionEnter = 1u << 6,
    kMomentRemove = 1u << 7,
    kMomentApplicationPause = 1u << 8,
    kMomentLateFrame = 1u << 9,
};
inline constexpr size_t kMomentCount = 10;

struct FieldInfo {
    std::string name;
    std::string kind;  // "int", "float", "enum(line|circle|square)", "object", ...
    std::function<void(Component&, const nlohmann::json&, const FieldContext&)> load;
    std::function<nlohmann::json(const Component&, const FieldContext&)> save;
};

struct MethodInfo {
    std::string name;
    std::function<void(Component&)> call;          // set for operations without arguments
    std::function<void(Component&, int)> callInt;  // set for operations taking one integer
};

struct TypeInfo {
    std::string name;
    uint32_t moments = 0;
    // Components of lower order are created first when a scene loads (default 0).
    int creationOrder = 0;
    std::function<std::shared_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const MethodInfo* FindMethod(std::string_view methodName) const;
};

namespace detail {
// A field read and written by `codec` at the address `address` gives for a component (the
// component's own class is the caller's to know).
FieldInfo MakeField(std::string name, const FieldCodec& codec,
                    std::function<const void*(const Component&)> address);
}  // namespace detail

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    TypeBuilder& Name(std::string name) {
        info_.name = std::move(name);
        return *this;
    }
    TypeBuilder& CreationOrder(int order) {
        info_.creationOrder = order;
        return *this;
    }
    template <class F>
    TypeBuilder& Field(std::string name, F T::*member) {
        info_.fields.push_back(detail::MakeField(std::move(name), FieldTraits<F>::Codec(),
                                                 [member](const Component& c) -> const void* {
                                                     return &(static_cast<const T&>(c).*member);
                                                 }));
        return *this;
    }
    TypeBuilder& Method(std::string name, void (T::*method)()) {
        MethodInfo m;
        m.name = std::move(name);
        m.call = [method](Component& c) { (static_cast<T&>(c).*method)(); };
        info_.methods.push_back(std::move(m));
        return *this;
    }
    TypeBuilder& Method(std::string name, void (T::*method)(int)) {
        MethodInfo m;
        m.name = std::move(name);
        m.callInt = [method](Component& c, int v) { (static_cast<T&>(c).*method)(v); };
        info_.methods.push_back(std::move(m));
        return *this;
    }

  private:
    TypeInfo& info_;
};

namespace detail {
template <class T>
concept Describable = requires(TypeBuilder<T>& b) {
    T::Describe(b);
};

// A moment costs nothing unless the class overrides it: the member pointer's class tells.
template <class Member, class Base>
constexpr bool Overrides = !std::is_same_v<Member, Base>;

std::string DemangledName(const std::type_info& type);

template <class T, class O>
Ref<T> GetRefOn(O* object) {
    return object ? object->template GetRef<T>() : Ref<T>();
}
}  // namespace detail

template <class T>
TypeInfo MakeTypeInfo() {
    TypeInfo info;
    info.name = detail::DemangledName(typeid(T));
    uint32_t m = 0;
    if (detail::Overrides<decltype(&T::OnCreate), void (Component::*)()>) m |= kMomentCreate;
    if (detail::Overrides<decltype(&T::OnFirstFrame), void (Component::*)()>)
        m |= kMomentFirstFrame;
    if (detail::Overrides<decltype(&T::OnFrame), void (Component::*)()>) m |= kMomentFrame;
    if (detail::Overrides<decltype(&T::OnPhysicsStep), void (Component::*)()>)
        m |= kMomentPhysicsStep;
    if (detail::Overrides<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>)
        m |= kMomentTriggerEnter;
    if (detail::Overrides<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>)
        m |= kMomentTriggerStay;
    if (detail::Overrides<decltype(&T::OnCollisionEnter), void (Component::*)(Collider&)>)
        m |= kMomentCollisionEnter;
    if (detail::Overrides<decltype(&T::OnRemove), void (Component::*)()>) m |= kMomentRemove;
    if (detail::Overrides<decltype(&T::OnApplicationPause), void (Component::*)(bool)>)
        m |= kMomentApplicationPause;
    if (detail::Overrides<decltype(&T::OnLateFrame), void (Component::*)()>) m |= kMomentLateFrame;
    info.moments = m;
    if constexpr (std::is_default_constructible_v<T>)
        info.create = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
    if constexpr (detail::Describable<T>) {
        TypeBuilder<T> builder(info);
        T::Describe(builder);
    }
    return info;
}

// The type description of T, built on first use.
template <class T>
const TypeInfo& TypeOf() {
    static const TypeInfo info = MakeTypeInfo<T>();
    return info;
}

// Every registered component class by name.
class TypeRegistry {
  public:
    static TypeRegistry& Global();
    void Add(const TypeInfo& type);
    const TypeInfo* Find(std::string_view name) const;
    const std::map<std::string, const TypeInfo*, std::less<>>& All() const { return types_; }

  private:
    std::map<std::string, const TypeInfo*, std::less<>> types_;
};

namespace detail {
template <class T>
struct Registrar {
    Registrar() { TypeRegistry::Global().Add(TypeOf<T>()); }
};
}  // namespace detail

#define HW_REGISTER_COMPONENT(T) \
    static const ::hw::detail::Registrar<T> hwRegistrar_##T {}

}  // namespace hw

namespace hw {
template <class T>
const FieldCodec& FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>>::Codec() {
    static const ComponentRefCodec codec(
        TypeOf<T>().name,
        [](void* field, GameObject* object) {
            Ref<T> found = detail::GetRefOn<T>(object);
            if (object && !found) return false;
            *static_cast<Ref<T>*>(field) = found;
            return true;
        },
        [](const void* field) {
            const Ref<T>& ref = *static_cast<const Ref<T>*>(field);
            return ref ? detail::OwnerOf(ref.Get()) : nullptr;
        });
    return codec;
}
}  // namespace hw
