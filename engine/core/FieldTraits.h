// How each kind of designer field is read from and written to a scene file's JSON value.
// A wrong value throws FieldError with a message naming what was expected; the scene loader adds
// the file, the object's path and the field's name.
#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace hw {

class GameObject;
class Component;
struct TypeInfo;

struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Resolves references to objects of the scene being loaded or dumped.
class FieldContext {
  public:
    virtual ~FieldContext() = default;
    // The object a reference names; throws FieldError when it names none.
    virtual GameObject* ResolveObject(const nlohmann::json& reference) const = 0;
    // The reference that names `object` (null for none).
    virtual nlohmann::json ReferenceTo(const GameObject* object) const = 0;
};

// A named material of the scene's material table (colour and look are the renderer's).
struct Material {
    std::string name;
    bool operator==(const Material&) const = default;
};

// Names of an enumeration's values, in value order: specialise with HW_ENUM_NAMES.
template <class E>
struct EnumNames;

#define HW_ENUM_NAMES(E, ...)                                                               \
    template <>                                                                             \
    struct hw::EnumNames<E> {                                                               \
        static constexpr std::array<std::string_view,                                       \
                                    std::initializer_list<const char*>{__VA_ARGS__}.size()> \
            names{__VA_ARGS__};                                                             \
    }

template <class T, class Enable = void>
struct FieldTraits;

namespace detail {
[[noreturn]] void ThrowFieldType(const char* expected, const nlohmann::json& got);
GameObject* OwnerOf(const Component* component);
}  // namespace detail

template <>
struct FieldTraits<bool> {
    static std::string Kind() { return "bool"; }
    static void Load(bool& v, const nlohmann::json& j, const FieldContext&) {
        if (!j.is_boolean()) detail::ThrowFieldType("a boolean", j);
        v = j.get<bool>();
    }
    static nlohmann::json Save(const bool& v, const FieldContext&) { return v; }
};

template <>
struct FieldTraits<int> {
    static std::string Kind() { return "int"; }
    static void Load(int& v, const nlohmann::json& j, const FieldContext&) {
        if (!j.is_number_integer()) detail::ThrowFieldType("an integer", j);
        v = j.get<int>();
    }
    static nlohmann::json Save(const int& v, const FieldContext&) { return v; }
};

template <>
struct FieldTraits<float> {
    static std::string Kind() { return "float"; }
    static void Load(float& v, const nlohmann::json& j, const FieldContext&) {
        if (!j.is_number()) detail::ThrowFieldType("a number", j);
        v = j.get<float>();
    }
    static nlohmann::json Save(const float& v, const FieldContext&) { return v; }
};

template <>
struct FieldTraits<std::string> {
    static std::string Kind() { return "string"; }
    static void Load(std::string& v, const nlohmann::json& j, const FieldContext&) {
        if (!j.is_string()) detail::ThrowFieldType("a string", j);
        v = j.get<std::string>();
    }
    static nlohmann::json Save(const std::string& v, const FieldContext&) { return v; }
};

template <>
struct FieldTraits<Material> {
    static std::string Kind() { return "material"; }
    static void Load(Material& v, const nlohmann::json& j, const FieldContext&) {
        if (!j.is_string()) detail::ThrowFieldType("a material name", j);
        v.name = j.get<std::string>();
    }
    static nlohmann::json Save(const Material& v, const FieldContext&) { return v.name; }
};

template <int N>
struct VecFieldTraits {
    using V = glm::vec<N, float, glm::defaultp>;
    static std::string Kind() { return "vec" + std::to_string(N); }
    static void Load(V& v, const nlohmann::json& j, const FieldContext&) {
        if (!j.is_array() || j.size() != N) detail::ThrowFieldType("an array of numbers", j);
        for (int i = 0; i < N; ++i) {
            if (!j[i].is_number()) detail::ThrowFieldType("an array of numbers", j);
            v[i] = j[i].template get<float>();
        }
    }
    static nlohmann::json Save(const V& v, const FieldContext&) {
        nlohmann::json j = nlohmann::json::array();
        for (int i = 0; i < N; ++i) j.push_back(v[i]);
        return j;
    }
};
template <>
struct FieldTraits<Vec2> : VecFieldTraits<2> {};
template <>
struct FieldTraits<Vec3> : VecFieldTraits<3> {};
template <>
struct FieldTraits<Vec4> : VecFieldTraits<4> {};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string Kind() {
        std::string k = "enum(";
        for (size_t i = 0; i < EnumNames<E>::names.size(); ++i)
            k += (i ? "|" : "") + std::string(EnumNames<E>::names[i]);
        return k + ")";
    }
    static void Load(E& v, const nlohmann::json& j, const FieldContext&) {
        if (j.is_string()) {
            const auto s = j.get<std::string>();
            for (size_t i = 0; i < EnumNames<E>::names.size(); ++i)
                if (EnumNames<E>::names[i] == s) {
                    v = static_cast<E>(i);
                    return;
                }
        }
        throw FieldError("expected one of " + Kind().substr(4) + ", got " + j.dump());
    }
    static nlohmann::json Save(const E& v, const FieldContext&) {
        const auto i = static_cast<size_t>(v);
        return i < EnumNames<E>::names.size() ? nlohmann::json(EnumNames<E>::names[i])
                                              : nlohmann::json(static_cast<int>(v));
    }
};

template <>
struct FieldTraits<ObjectRef> {
    static std::string Kind() { return "object"; }
    static void Load(ObjectRef& v, const nlohmann::json& j, const FieldContext& ctx);
    static nlohmann::json Save(const ObjectRef& v, const FieldContext& ctx);
};

// A reference to a component of type T on an object that the JSON value names.
template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string Kind();
    static void Load(Ref<T>& v, const nlohmann::json& j, const FieldContext& ctx);
    static nlohmann::json Save(const Ref<T>& v, const FieldContext& ctx) {
        return ctx.ReferenceTo(v ? detail::OwnerOf(v.Get()) : nullptr);
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static std::string Kind() { return "list(" + FieldTraits<T>::Kind() + ")"; }
    static void Load(std::vector<T>& v, const nlohmann::json& j, const FieldContext& ctx) {
        if (!j.is_array()) detail::ThrowFieldType("an array", j);
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                FieldTraits<T>::Load(out[i], j[i], ctx);
            } catch (const FieldError& e) {
                throw FieldError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
        v = std::move(out);
    }
    static nlohmann::json Save(const std::vector<T>& v, const FieldContext& ctx) {
        nlohmann::json j = nlohmann::json::array();
        for (const T& x : v) j.push_back(FieldTraits<T>::Save(x, ctx));
        return j;
    }
};

}  // namespace hw
