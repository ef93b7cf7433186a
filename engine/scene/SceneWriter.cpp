/*
 * Turns the live world into JSON in two forms that share their helpers: a flat list with world
 * placement and a nested tree with local placement. Both first build a PathTable, which gives each
 * object its path and also serves as the context that turns object references in component fields
 * into those paths. Objects waiting to be destroyed are left out, as are components waiting to be
 * removed. The table holds plain pointers, so the world must not change while it is in use.
 * Numbers are tidied last, once the values are in place.
 */
#include "engine/scene/SceneWriter.h"

#include <charconv>
#include <cstdlib>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/scene/ObjectPath.h"

namespace hw {

namespace {

// Paths of every live object, worked out once per write.
class PathTable : public FieldContext {
  public:
    explicit PathTable(const World& world) {
        roots_ = world.Roots();
        Walk(roots_, "");
    }
    GameObject* ResolveObject(const nlohmann::json&) const override {
        // The context interface covers loading as well as saving. Only saving happens here, so a
        // call to resolve a reference is a mistake and throws.
        throw FieldError("a written scene resolves no references");
    }
    nlohmann::json ReferenceTo(const GameObject* object) const override {
        if (!object) return nullptr;
        auto it = paths_.find(object);
        // An object without a path, such as one waiting to be destroyed, is written as null, so
        // the output does not refer to something it leaves out.
        return it == paths_.end() ? nlohmann::json() : nlohmann::json(it->second);
    }
    // Throws for an object that is not in the table; DumpWorld asks only for objects taken from
    // Order().
    const std::string& PathOf(const GameObject* o) const { return paths_.at(o); }
    const std::vector<GameObject*>& Roots() const { return roots_; }
    // Objects in depth-first order, parents before their children.
    const std::vector<const GameObject*>& Order() const { return order_; }

  private:
    void Walk(std::span<GameObject* const> siblings, const std::string& prefix) {
        // Numbers equal names as ReadChildren in ScenePlan.cpp does. Objects about to be destroyed
        // are not counted, so if one of two siblings called Enemy is leaving, the other is plain
        // "/Enemy"; with both alive they are "/Enemy[0]" and "/Enemy[1]".
        std::unordered_map<std::string, int> total, seen;
        for (const GameObject* s : siblings)
            if (!s->IsDestroyPending()) ++total[s->Name()];
        for (const GameObject* s : siblings) {
            if (s->IsDestroyPending()) continue;
            std::string path = prefix + "/" + s->Name();
            if (total[s->Name()] > 1) path += "[" + std::to_string(seen[s->Name()]++) + "]";
            order_.push_back(s);
            Walk(s->Children(), path);
            // The path is moved into the table only after the children have used it as their
            // prefix.
            paths_.emplace(s, std::move(path));
        }
    }
    std::vector<GameObject*> roots_;
    std::vector<const GameObject*> order_;
    std::unordered_map<const GameObject*, std::string> paths_;
};

nlohmann::json Vec(Vec3 v) {
    return {v.x, v.y, v.z};
}

nlohmann::json Components(const GameObject& o, const FieldContext& context) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& c : o.Components()) {
        if (c->IsRemovePending()) continue;
        std::string key = c->Type().name;
        // JSON keys must be unique, so further components of one type get a number: "Light",
        // "Light[1]", "Light[2]".
        for (int k = 1; out.contains(key); ++k)
            key = c->Type().name + "[" + std::to_string(k) + "]";
        out[key] = SaveFields(*c, context);
    }
    return out;
}

std::string LayerName(const World& world, int layer) {
    const auto& names = world.LayerNames();
    // A layer without a name is written as its number in text form.
    return layer >= 0 && static_cast<size_t>(layer) < names.size() ? names[layer]
                                                                   : std::to_string(layer);
}

// Tag, layer and active are written only when they differ from the defaults, while placement and
// components are written each time.
nlohmann::json SaveObject(const World& world, const GameObject& o, const PathTable& paths) {
    nlohmann::json j;
    j["name"] = o.Name();
    if (o.Tag() != "Untagged") j["tag"] = o.Tag();
    if (o.Layer() != 0) j["layer"] = LayerName(world, o.Layer());
    if (!o.ActiveSelf()) j["active"] = false;
    // Local values, because the children are nested in their parents; world values would apply the
    // parents' placement twice.
    j["position"] = Vec(o.LocalPosition());
    j["rotation"] = Vec(o.LocalEulerAngles());
    j["scale"] = Vec(o.LocalScale());
    j["components"] = Components(o, paths);
    if (!o.Children().empty()) {
        nlohmann::json children = nlohmann::json::array();
        for (const GameObject* c : o.Children())
            if (!c->IsDestroyPending()) children.push_back(SaveObject(world, *c, paths));
        j["children"] = std::move(children);
    }
    return j;
}

// Rewrites every number read from a float with its shortest decimal form (0.1, not
// 0.10000000149011612), so that dumps stay readable and diffable.
void TidyNumbers(nlohmann::json& value) {
    // Whole numbers are stored as another JSON kind and pass through untouched.
    if (value.is_number_float()) {
        const float f = static_cast<float>(value.get<double>());
        char buffer[32];
        // Without a precision to_chars gives the shortest text that reads back as the same float.
        // It writes no terminator, which strtod needs, so one byte is held back for it.
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer - 1, f);
        *end = '\0';
        const double shortest = std::strtod(buffer, nullptr);
        // Negative zero also compares equal to 0 and is replaced, so "-0.0" does not show up as a
        // difference between dumps.
        value = shortest == 0 ? 0.0 : shortest;
    } else if (value.is_structured()) {
        for (auto& item : value) TidyNumbers(item);
    }
}

}  // namespace

nlohmann::json SaveFields(const Component& component, const FieldContext& context) {
    nlohmann::json fields = nlohmann::json::object();
    for (const FieldInfo& f : component.Type().fields) fields[f.name] = f.save(component, context);
    return fields;
}

nlohmann::json DumpWorld(const World& world) {
    const PathTable paths(world);
    nlohmann::json objects = nlohmann::json::array();
    for (const GameObject* o : paths.Order()) {
        nlohmann::json j;
        j["path"] = paths.PathOf(o);
        j["name"] = o->Name();
        j["tag"] = o->Tag();
        j["layer"] = LayerName(world, o->Layer());
        j["active"] = o->ActiveSelf();
        j["activeInHierarchy"] = o->ActiveInHierarchy();
        j["position"] = Vec(o->Position());
        j["rotation"] = Vec(o->EulerAngles());
        j["scale"] = Vec(o->LossyScale());
        j["children"] = o->ChildCount();
        j["components"] = Components(*o, paths);
        objects.push_back(std::move(j));
    }
    nlohmann::json out;
    out["scene"] = world.ActiveSceneIndex();
    out["frame"] = world.Time().FrameCount();
    out["time"] = world.Time().NowSeconds();
    out["objects"] = std::move(objects);
    // Only the objects are tidied, so the time above is not rounded to float precision.
    TidyNumbers(out["objects"]);
    return out;
}

nlohmann::json SaveScene(const World& world, int buildIndex) {
    const PathTable paths(world);
    nlohmann::json objects = nlohmann::json::array();
    for (const GameObject* root : paths.Roots())
        if (!root->IsDestroyPending()) objects.push_back(SaveObject(world, *root, paths));
    nlohmann::json out;
    out["buildIndex"] = buildIndex;
    // The world may have no material library; the key is then left out, as it is when the library
    // is empty.
    if (const auto* library = FindWorldService<MaterialLibrary>(world);
        library && !library->All().empty()) {
        nlohmann::json materials = nlohmann::json::object();
        // Alpha is written even when it is 1; CompileMaterials accepts this form with four
        // numbers.
        for (const auto& [name, def] : library->All())
            materials[name] = {{"color", {def.color.r, def.color.g, def.color.b, def.color.a}}};
        out["materials"] = std::move(materials);
    }
    out["objects"] = std::move(objects);
    TidyNumbers(out);
    return out;
}

}  // namespace hw
