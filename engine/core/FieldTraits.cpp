/*
 * Converts designer fields to and from JSON through codecs that see a field only as an untyped
 * address. A plain kind is a pair of functions held by PlainCodec, which casts the address back to
 * its type; enumerations, component references and lists reach their fields through function
 * pointers given to their constructors. Lists hand each element to another codec, and object
 * references are resolved by the FieldContext of the call.
 */
#include "engine/core/FieldTraits.h"

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/JsonValue.h"

namespace hw {

namespace {

[[noreturn]] void ThrowFieldType(const char* expected, const nlohmann::json& got) {
    throw FieldError(std::string("expected ") + expected + ", got " + JsonExcerpt(got));
}

// A plain kind: `load` checks and reads the value into T, `save` writes it.
template <class T>
class PlainCodec final : public FieldCodec {
  public:
    using LoadFn = void (*)(T&, const nlohmann::json&, const FieldContext&);
    using SaveFn = nlohmann::json (*)(const T&, const FieldContext&);
    PlainCodec(std::string kind, LoadFn load, SaveFn save)
        : FieldCodec(std::move(kind)), load_(load), save_(save) {}
    // The cast is unchecked: `field` must be the address of a T, so a codec may only be paired
    // with fields of its own type.
    void Load(void* field, const nlohmann::json& value, const FieldContext& ctx) const override {
        load_(*static_cast<T*>(field), value, ctx);
    }
    nlohmann::json Save(const void* field, const FieldContext& ctx) const override {
        return save_(*static_cast<const T*>(field), ctx);
    }

  private:
    LoadFn load_;
    SaveFn save_;
};

template <class T>
nlohmann::json SaveAsIs(const T& v, const FieldContext&) {
    return v;
}

template <int N>
const FieldCodec& VecCodec() {
    using V = glm::vec<N, float, glm::defaultp>;
    static const PlainCodec<V> codec(
        "vec" + std::to_string(N),
        [](V& v, const nlohmann::json& j, const FieldContext&) {
            // The length is tested before any indexing, because reading a const JSON array past
            // its end is undefined. A Vec3 takes [1, 2, 3] but not [1, 2].
            if (!j.is_array() || j.size() != N) ThrowFieldType("an array of numbers", j);
            for (int i = 0; i < N; ++i) {
                if (!j[i].is_number()) ThrowFieldType("an array of numbers", j);
                v[i] = j[i].template get<float>();
            }
        },
        [](const V& v, const FieldContext&) {
            nlohmann::json j = nlohmann::json::array();
            for (int i = 0; i < N; ++i) j.push_back(v[i]);
            return j;
        });
    return codec;
}

}  // namespace

const FieldCodec& FieldTraits<bool>::Codec() {
    static const PlainCodec<bool> codec(
        "bool",
        [](bool& v, const nlohmann::json& j, const FieldContext&) {
            if (!j.is_boolean()) ThrowFieldType("a boolean", j);
            v = j.get<bool>();
        },
        SaveAsIs<bool>);
    return codec;
}

const FieldCodec& FieldTraits<int>::Codec() {
    static const PlainCodec<int> codec(
        "int",
        [](int& v, const nlohmann::json& j, const FieldContext&) {
            // 3.0 is refused although it is whole, since the library keeps it as a floating-point
            // number.
            if (!j.is_number_integer()) ThrowFieldType("an integer", j);
            const auto held = IntValue(j);
            // The first test also passes integers wider than an int, so those get a message that
            // states the range.
            if (!held) ThrowFieldType("an integer from -2147483648 to 2147483647", j);
            v = *held;
        },
        SaveAsIs<int>);
    return codec;
}

const FieldCodec& FieldTraits<float>::Codec() {
    static const PlainCodec<float> codec(
        "float",
        [](float& v, const nlohmann::json& j, const FieldContext&) {
            if (!j.is_number()) ThrowFieldType("a number", j);
            v = j.get<float>();
        },
        SaveAsIs<float>);
    return codec;
}

const FieldCodec& FieldTraits<std::string>::Codec() {
    static const PlainCodec<std::string> codec(
        "string",
        [](std::string& v, const nlohmann::json& j, const FieldContext&) {
            if (!j.is_string()) ThrowFieldType("a string", j);
            v = j.get<std::string>();
        },
        SaveAsIs<std::string>);
    return codec;
}

const FieldCodec& FieldTraits<Material>::Codec() {
    static const PlainCodec<Material> codec(
        "material",
        [](Material& v, const nlohmann::json& j, const FieldContext&) {
            if (!j.is_string()) ThrowFieldType("a material name", j);
            v.name = j.get<std::string>();
        },
        [](const Material& v, const FieldContext&) { return nlohmann::json(v.name); });
    return codec;
}

const FieldCodec& FieldTraits<Vec2>::Codec() {
    return VecCodec<2>();
}
const FieldCodec& FieldTraits<Vec3>::Codec() {
    return VecCodec<3>();
}
const FieldCodec& FieldTraits<Vec4>::Codec() {
    return VecCodec<4>();
}

const FieldCodec& FieldTraits<ObjectRef>::Codec() {
    static const PlainCodec<ObjectRef> codec(
        "object",
        [](ObjectRef& v, const nlohmann::json& j, const FieldContext& ctx) {
            // Null has to be handled before ResolveObject, which throws for a reference that names
            // no object; here it means an empty reference.
            if (j.is_null()) {
                v.Reset();
                return;
            }
            GameObject* o = ctx.ResolveObject(j);
            v = o ? o->Handle() : ObjectRef();
        },
        [](const ObjectRef& v, const FieldContext& ctx) { return ctx.ReferenceTo(v.Get()); });
    return codec;
}

namespace {
std::string EnumKind(std::span<const std::string_view> names) {
    std::string k = "enum(";
    for (size_t i = 0; i < names.size(); ++i) k += (i ? "|" : "") + std::string(names[i]);
    return k + ")";
}
}  // namespace

// `names` is kept as a view, so the array must outlive the codec. A name's position is the number
// passed to `write`; FieldTraits casts it straight to the enum, so the values must run 0, 1, 2 in
// the order of the names.
EnumCodec::EnumCodec(std::span<const std::string_view> names, int (*read)(const void*),
                     void (*write)(void*, int))
    : FieldCodec(EnumKind(names)), names_(names), read_(read), write_(write) {}

void EnumCodec::Load(void* field, const nlohmann::json& j, const FieldContext&) const {
    if (j.is_string()) {
        const auto s = j.get<std::string>();
        for (size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == s) {
                write_(field, static_cast<int>(i));
                return;
            }
    }
    // Non-strings and unknown names both end here. Cutting the first four characters turns
    // enum(line|circle) into (line|circle) for the message.
    throw FieldError("expected one of " + Kind().substr(4) + ", got " + JsonExcerpt(j));
}

nlohmann::json EnumCodec::Save(const void* field, const FieldContext&) const {
    const int i = read_(field);
    // The sign is tested before the cast, which would turn -1 into a huge index. With three names,
    // 2 is saved as the third name and 3, which has none, as the number 3.
    return i >= 0 && static_cast<size_t>(i) < names_.size()
               ? nlohmann::json(names_[static_cast<size_t>(i)])
               : nlohmann::json(i);
}

ComponentRefCodec::ComponentRefCodec(const std::string& typeName, bool (*set)(void*, GameObject*),
                                     GameObject* (*owner)(const void*))
    : FieldCodec("component(" + typeName + ")"), typeName_(typeName), set_(set), owner_(owner) {}

void ComponentRefCodec::Load(void* field, const nlohmann::json& j, const FieldContext& ctx) const {
    if (j.is_null()) {
        set_(field, nullptr);
        return;
    }
    GameObject* object = ctx.ResolveObject(j);
    // The null test comes first because `set_` with a null object would empty the field instead of
    // looking for a component.
    if (!object || !set_(field, object))
        throw FieldError("the referenced object has no " + typeName_);
}

nlohmann::json ComponentRefCodec::Save(const void* field, const FieldContext& ctx) const {
    return ctx.ReferenceTo(owner_(field));
}

ListCodec::ListCodec(const FieldCodec& element, Access access)
    : FieldCodec("list(" + element.Kind() + ")"), element_(element), access_(access) {}

void ListCodec::Load(void* field, const nlohmann::json& j, const FieldContext& ctx) const {
    if (!j.is_array()) ThrowFieldType("an array", j);
    access_.replace(field, j.size(), [&](void* element, size_t i) {
        try {
            element_.Load(element, j[i], ctx);
        } catch (const FieldError& e) {
            // Rethrown with the position in front, then passed through `replace`, which has not
            // touched the field yet. Nested lists add one index per level: a bad first entry in
            // the second inner list reads [1]: [0]: followed by the cause.
            throw FieldError("[" + std::to_string(i) + "]: " + e.what());
        }
    });
}

nlohmann::json ListCodec::Save(const void* field, const FieldContext& ctx) const {
    // Starting from an explicit array makes an empty list save as [], which Load accepts; a
    // default JSON value is null, which it refuses.
    nlohmann::json j = nlohmann::json::array();
    const size_t n = access_.size(field);
    for (size_t i = 0; i < n; ++i) j.push_back(element_.Save(access_.at(field, i), ctx));
    return j;
}

namespace detail {
// Defined here because it needs the full Component class, which the header only declares.
GameObject* OwnerOf(const Component* component) {
    return component ? &component->Object() : nullptr;
}
}  // namespace detail

}  // namespace hw
