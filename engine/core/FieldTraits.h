// The kinds of designer fields and how each is read from and written to a scene file's JSON
// value. A class's field list (TypeInfo.h) holds, for each field, the FieldCodec of its type;
// the codecs do their JSON work in FieldTraits.cpp, so this header names the JSON type without
// pulling in the library, and a component's files never compile it.
// A wrong value throws FieldError with a message naming what was expected; the scene loader adds
// the file, the object's path and the field's name.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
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

// Reads and writes the value of one kind of field, given the field's address. One codec serves
// every field of its kind; they live as long as the program.
class FieldCodec {
  public:
    explicit FieldCodec(std::string kind) : kind_(std::move(kind)) {}
    virtual ~FieldCodec() = default;
    FieldCodec(const FieldCodec&) = delete;
    FieldCodec& operator=(const FieldCodec&) = delete;

    // "int", "float", "enum(line|circle|square)", "object", "list(object)", ...
    const std::string& Kind() const { return kind_; }
    virtual void Load(void* field, const nlohmann::json& value, const FieldContext& ctx) const = 0;
    virtual nlohmann::json Save(const void* field, const FieldContext& ctx) const = 0;

  private:
    std::string kind_;
};

// The field types a component may declare: FieldTraits<T>::Codec() is the codec of T.
template <class T, class Enable = void>
struct FieldTraits;

// The plain kinds, defined in FieldTraits.cpp.
template <>
struct FieldTraits<bool> {
    static const FieldCodec& Codec();
};
template <>
struct FieldTraits<int> {
    static const FieldCodec& Codec();
};
template <>
struct FieldTraits<float> {
    static const FieldCodec& Codec();
};
template <>
struct FieldTraits<std::string> {
    static const FieldCodec& Codec();
};
template <>
struct FieldTraits<Material> {
    static const FieldCodec& Codec();
};
template <>
struct FieldTraits<Vec2> {
    static const FieldCodec& Codec();
};
template <>
struct FieldTraits<Vec3> {
    static const FieldCodec& Codec();
};
template <>
struct FieldTraits<Vec4> {
    static const FieldCodec& Codec();
};
template <>
struct FieldTraits<ObjectRef> {
    static const FieldCodec& Codec();
};

// An enumeration, written as the name of its value.
class EnumCodec final : public FieldCodec {
  public:
    // `read` and `write` convert between the field and its value's index in `names`.
    EnumCodec(std::span<const std::string_view> names, int (*read)(const void* field),
              void (*write)(void* field, int index));
    void Load(void* field, const nlohmann::json& value, const FieldContext& ctx) const override;
    nlohmann::json Save(const void* field, const FieldContext& ctx) const override;

  private:
    std::span<const std::string_view> names_;
    int (*read_)(const void*);
    void (*write_)(void*, int);
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const FieldCodec& Codec() {
        static const EnumCodec codec(
            EnumNames<E>::names,
            [](const void* field) { return static_cast<int>(*static_cast<const E*>(field)); },
            [](void* field, int index) { *static_cast<E*>(field) = static_cast<E>(index); });
        return codec;
    }
};

// A reference to a component of one type on an object that the JSON value names (null for none).
class ComponentRefCodec final : public FieldCodec {
  public:
    // `set` points the field at the component on `object` and answers false when the object has
    // none (a null object empties the field); `owner` is the object of the component the field
    // refers to, or null.
    ComponentRefCodec(const std::string& typeName, bool (*set)(void* field, GameObject* object),
                      GameObject* (*owner)(const void* field));
    void Load(void* field, const nlohmann::json& value, const FieldContext& ctx) const override;
    nlohmann::json Save(const void* field, const FieldContext& ctx) const override;

  private:
    std::string typeName_;
    bool (*set_)(void*, GameObject*);
    GameObject* (*owner_)(const void*);
};

// FieldTraits<Ref<T>> is defined in TypeInfo.h, which knows T's type description.
template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static const FieldCodec& Codec();
};

// A list of values of one kind. A wrong element leaves the whole list as it was.
class ListCodec final : public FieldCodec {
  public:
    using Fill = std::function<void(void* element, size_t index)>;
    struct Access {
        size_t (*size)(const void* list);
        const void* (*at)(const void* list, size_t index);
        // Replaces the list by `count` new elements, each set by `fill`; if `fill` throws, the
        // list is left as it was.
        void (*replace)(void* list, size_t count, const Fill& fill);
    };
    ListCodec(const FieldCodec& element, Access access);
    void Load(void* field, const nlohmann::json& value, const FieldContext& ctx) const override;
    nlohmann::json Save(const void* field, const FieldContext& ctx) const override;

  private:
    const FieldCodec& element_;
    Access access_;
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static const FieldCodec& Codec() {
        static const ListCodec codec(
            FieldTraits<T>::Codec(),
            {[](const void* list) { return static_cast<const std::vector<T>*>(list)->size(); },
             [](const void* list, size_t index) -> const void* {
                 return &(*static_cast<const std::vector<T>*>(list))[index];
             },
             [](void* list, size_t count, const ListCodec::Fill& fill) {
                 std::vector<T> out(count);
                 for (size_t i = 0; i < count; ++i) fill(&out[i], i);
                 *static_cast<std::vector<T>*>(list) = std::move(out);
             }});
        return codec;
    }
};

namespace detail {
GameObject* OwnerOf(const Component* component);
}  // namespace detail

}  // namespace hw
