/*
 * Turns parsed JSON documents into plans that can be built later: scenes, prefabs, layer lists and
 * material tables. One Compiler carries the file name, the assets and the error list through a
 * recursive descent in which ReadObject and ReadChildren call each other, one level of depth at a
 * time. On the way back up each object's count and height are worked out from its prefab and
 * children, so the limits can be checked before anything is built. A problem is added to the error
 * list and reading goes on with the next key or entry where it can, so one pass reports several
 * mistakes. Callers therefore have to look at the errors before they use a plan.
 */
#include "engine/scene/ScenePlan.h"

#include <algorithm>
#include <map>

#include "engine/core/JsonValue.h"
#include "engine/scene/Assets.h"

namespace hw {

namespace {

using nlohmann::json;

// Object counts stop just past the limit, however far repeats multiply them.
size_t CountSum(size_t a, size_t b) {
    // Saturates at 100,001: 60,000 + 70,000 gives 100,001, which still compares as over the limit.
    // Both operands are saturated already, so the sum itself cannot overflow.
    return std::min(a + b, kMaxFileObjects + 1);
}
// Divides before it multiplies, so that a large product cannot wrap round to a small, acceptable
// number. With a = 500 and times = 300 the bound is 100,001 / 300 = 333, so the result is 100,001;
// a = 333 passes and gives 99,900. The test for zero guards the division, and zero copies count as
// zero objects.
size_t CountTimes(size_t a, size_t times) {
    return times != 0 && a > (kMaxFileObjects + 1) / times
               ? kMaxFileObjects + 1
               : std::min(a * times, kMaxFileObjects + 1);
}

std::string TooMany(const char* what) {
    return std::string("the ") + what + " makes more than " + std::to_string(kMaxFileObjects) +
           " objects (every copy of a repeat and every object of a prefab counted)";
}

// Holds references only, so the file name, assets and error list must outlive it. It keeps no
// state about the object being read; that travels in the parameters, which is what lets ReadObject
// recurse.
struct Compiler {
    const std::string& file;
    Assets& assets;
    SceneErrors& errors;

    void Error(const std::string& where, const std::string& field, const std::string& message) {
        AddError(errors, {file, where, field, message});
    }

    // Whole numbers are accepted as well as decimals. On failure the error is already recorded and
    // the empty result leaves the property unset, so callers need not report it again.
    std::optional<Vec3> ReadVec3(const json& j, const std::string& where, const char* key) {
        if (j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() &&
            j[2].is_number())
            return Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
        Error(where, key, "expected an array of 3 numbers, got " + JsonExcerpt(j));
        return std::nullopt;
    }

    std::optional<std::string> ReadString(const json& j, const std::string& where,
                                          const char* key) {
        if (j.is_string()) return j.get<std::string>();
        Error(where, key, "expected a string, got " + JsonExcerpt(j));
        return std::nullopt;
    }

    // Reads one of the object properties; false if `key` is not one.
    bool ReadProperty(const std::string& key, const json& v, ObjectPlan& o,
                      const std::string& where) {
        if (key == "name") {
            o.name = ReadString(v, where, "name");
        } else if (key == "tag") {
            o.tag = ReadString(v, where, "tag");
        } else if (key == "layer") {
            o.layer = ReadString(v, where, "layer");
            // An unknown name is reported and then cleared, so the plan holds no layer that the
            // assets lack, and ReadOverrides sees the empty value and drops the override.
            if (o.layer && !assets.HasLayer(*o.layer)) {
                Error(where, "layer", "unknown layer \"" + *o.layer + "\"");
                o.layer.reset();
            }
        } else if (key == "active") {
            if (v.is_boolean())
                o.active = v.get<bool>();
            else
                Error(where, "active", "expected a boolean, got " + JsonExcerpt(v));
        } else if (key == "position") {
            o.position = ReadVec3(v, where, "position");
        } else if (key == "rotation") {
            o.rotation = ReadVec3(v, where, "rotation");
        } else if (key == "scale") {
            o.scale = ReadVec3(v, where, "scale");
        } else {
            return false;
        }
        // True means that the key was recognised, even if its value was bad and has been reported.
        // Returning false for a bad value would make ReadObject add a misleading "unknown key"
        // message.
        return true;
    }

    void ReadComponents(const json& j, ObjectPlan& o, const std::string& where) {
        if (!j.is_object()) {
            Error(where, "components", "expected an object of components by type name");
            return;
        }
        // The JSON library keeps object keys unique and sorted, so there is one plan per type name
        // and the components come in name order, not in the order of the file.
        for (const auto& [typeName, fields] : j.items()) {
            const TypeInfo* type = TypeRegistry::Global().Find(typeName);
            if (!type) {
                Error(where, typeName, "unknown component \"" + typeName + "\"");
                continue;
            }
            // A type can be registered and found by name yet have no create function; such a type
            // is refused here, before a build would need to create it.
            if (!type->create) {
                Error(where, typeName, "the component cannot be created from a scene");
                continue;
            }
            ComponentPlan c;
            c.type = type;
            if (!fields.is_object()) {
                Error(where, typeName, "expected an object of fields, got " + JsonExcerpt(fields));
                continue;
            }
            for (const auto& [fieldName, value] : fields.items()) {
                const FieldInfo* field = type->FindField(fieldName);
                if (!field) {
                    Error(where, typeName + "." + fieldName, "unknown field of " + typeName);
                    continue;
                }
                // The value is copied unchecked, as its kind is judged when the build loads it. An
                // unknown field is skipped alone, and the component keeps its other fields.
                c.fields.push_back({field, value});
            }
            o.components.push_back(std::move(c));
        }
    }

    void ReadOverrides(const json& j, ObjectPlan& o, const std::string& where) {
        if (!j.is_object()) {
            Error(where, "overrides", "expected an object of \"Child/Component.field\": value");
            return;
        }
        for (const auto& [key, value] : j.items()) {
            OverridePlan ov;
            ov.key = key;
            std::string last = key;
            size_t slash;
            // Each part before a slash is a child name, and what remains is the target.
            // "Shell/Lid/MeshRenderer.material" gives the path {Shell, Lid} and leaves
            // "MeshRenderer.material". Slashes are split off before the dot is looked for, so a
            // child name may contain a dot: "Mk.2/active" gives the path {Mk.2} and the property
            // "active".
            while ((slash = last.find('/')) != std::string::npos) {
                ov.path.push_back(last.substr(0, slash));
                last = last.substr(slash + 1);
            }
            const auto dot = last.find('.');
            if (dot != std::string::npos) {
                const std::string typeName = last.substr(0, dot);
                // Only the type and field names are checked here. Whether the path leads to a
                // child, and whether that child has the component, is not looked at in this
                // function.
                ov.type = TypeRegistry::Global().Find(typeName);
                if (!ov.type) {
                    Error(where, "overrides." + key, "unknown component \"" + typeName + "\"");
                    continue;
                }
                ov.field = ov.type->FindField(last.substr(dot + 1));
                if (!ov.field) {
                    Error(where, "overrides." + key, "unknown field of " + typeName);
                    continue;
                }
            } else {
                // The throwaway object puts the override through the same checks as a property
                // written directly on an object. It starts with nothing set, so if it is still
                // empty afterwards the value was bad.
                ObjectPlan probe;
                if (last == "id" || !ReadProperty(last, value, probe, where)) {
                    Error(where, "overrides." + key,
                          "expected \"Child/Component.field\" or a property (name, tag, layer, "
                          "active, position, rotation, scale)");
                    continue;
                }
                // A value of the wrong kind was reported by ReadProperty; only good ones are built.
                if (!probe.name && !probe.tag && !probe.layer && !probe.active && !probe.position &&
                    !probe.rotation && !probe.scale)
                    continue;
                // Only the property's name is kept from the check; the value read into the probe
                // is dropped and the JSON goes into the plan below.
                ov.property = last;
            }
            ov.value = value;
            o.overrides.push_back(std::move(ov));
        }
    }

    void ReadRepeat(const json& j, ObjectPlan& o, const std::string& where) {
        if (!j.is_object() || !j.contains("count")) {
            Error(where, "repeat", "expected {\"count\": n, \"step\": [x, y, z]}");
            return;
        }
        const auto count = IntValue(j["count"]);
        // Zero is allowed and makes the entry count as no objects. On a bad count the function
        // leaves early, so `repeat` stays 1 and the step is not read.
        if (!count || *count < 0 || static_cast<size_t>(*count) > kMaxFileObjects) {
            Error(where, "repeat.count",
                  "expected a whole number from 0 to " + std::to_string(kMaxFileObjects) +
                      ", got " + JsonExcerpt(j["count"]));
            return;
        }
        o.repeat = *count;
        // The step is optional; without a good one `repeatStep` keeps its zero default.
        if (j.contains("step"))
            if (auto step = ReadVec3(j["step"], where, "repeat.step")) o.repeatStep = *step;
        for (const auto& [key, value] : j.items())
            if (key != "count" && key != "step") Error(where, "repeat." + key, "unknown key");
    }

    // `depth` is 1 for a root object.
    ObjectPlan ReadObject(const json& j, const std::string& where, int depth) {
        ObjectPlan o;
        if (!j.is_object()) {
            Error(where, "", "expected an object, got " + JsonExcerpt(j));
            return o;
        }
        // Checked before any key is read, so the recursion through ReadChildren ends at level 33
        // however deep the document goes. The plain object returned has count 1 and height 1,
        // which keeps the sums of its parents valid.
        if (depth > kMaxObjectDepth) {
            Error(where, "",
                  "objects are nested more than " + std::to_string(kMaxObjectDepth) +
                      " deep (children of children, prefab contents included)");
            return o;
        }
        if (auto it = j.find("prefab"); it != j.end()) {
            if (!it->is_string()) {
                Error(where, "prefab", "expected a prefab name, got " + JsonExcerpt(*it));
            } else {
                o.prefab =
                    assets.Prefab(it->get<std::string>(), {file, where, "prefab", ""}, errors);
            }
            // The prefab's root takes the place of this entry and shares its level, hence the
            // minus one. At depth 30 a prefab of height 3 reaches level 32 and is accepted, while
            // one of height 4 would reach 33. Clearing the pointer also keeps the refused prefab
            // out of the count and height below.
            if (o.prefab && depth - 1 + o.prefab->root.height > kMaxObjectDepth) {
                Error(where, "prefab",
                      "objects are nested more than " + std::to_string(kMaxObjectDepth) +
                          " deep (children of children, prefab contents included)");
                o.prefab = nullptr;
            }
        }
        for (const auto& [key, value] : j.items()) {
            if (key == "prefab") continue;
            if (ReadProperty(key, value, o, where)) continue;
            if (key == "id") {
                o.id = ReadString(value, where, "id");
            } else if (key == "components") {
                ReadComponents(value, o, where);
            } else if (key == "children") {
                // A prefab's root is called "/" in messages. Using that as the prefix would give
                // its children paths such as "//Lid", so it is replaced by an empty one.
                ReadChildren(value, o.children, where, where == "/" ? "" : where, depth + 1);
            } else if (key == "overrides") {
                // Asks the document and not `o.prefab`, which is also null when the prefab was
                // refused. The overrides are then still checked, without a false message that the
                // entry is no instance.
                if (!j.contains("prefab"))
                    Error(where, "overrides", "only a prefab instance has overrides");
                else
                    ReadOverrides(value, o, where);
            } else if (key == "repeat") {
                ReadRepeat(value, o, where);
            } else {
                Error(where, key, "unknown key");
            }
        }
        // The prefab's own count includes its root, so an instance adds nothing for itself. A
        // prefab of 5 objects with 2 plain children added and a repeat of 3 makes (5 + 2) * 3 =
        // 21. The height ignores the repeat, since copies stand side by side, and is the larger of
        // the prefab's height and the tallest added child plus one.
        size_t one = o.prefab ? o.prefab->root.count : 1;
        o.height = o.prefab ? o.prefab->root.height : 1;
        for (const ObjectPlan& child : o.children) {
            one = CountSum(one, child.count);
            o.height = std::max(o.height, child.height + 1);
        }
        o.count = CountTimes(one, static_cast<size_t>(o.repeat));
        return o;
    }

    // Names of the entries, for the paths in messages: an entry without a name is its
    // prefab's, and "[k]" tells apart entries of the same name.
    static std::string EntryName(const json& j) {
        // ReadChildren needs a name for each entry, even one that ReadObject is about to refuse,
        // so a non-object gets "?" here.
        if (!j.is_object()) return "?";
        if (auto it = j.find("name"); it != j.end() && it->is_string())
            return it->get<std::string>();
        if (auto it = j.find("prefab"); it != j.end() && it->is_string())
            return it->get<std::string>();
        return "";
    }

    void ReadChildren(const json& list, std::vector<ObjectPlan>& out, const std::string& where,
                      const std::string& prefix, int depth) {
        if (!list.is_array()) {
            Error(where, "children", "expected a list of objects");
            return;
        }
        // Names are counted first because the first of several equal ones needs its index too.
        // Tree, Rock, Tree become "/Tree[0]", "/Rock" and "/Tree[1]". An entry with a repeat
        // counts once, as these are entries of the file and not built objects.
        std::map<std::string, int> total, seen;
        for (const auto& c : list) ++total[EntryName(c)];
        out.reserve(list.size());
        for (const auto& c : list) {
            const std::string name = EntryName(c);
            std::string path = prefix + "/" + name;
            if (total[name] > 1) path += "[" + std::to_string(seen[name]++) + "]";
            out.push_back(ReadObject(c, path, depth));
        }
    }
};

}  // namespace

// Names are only appended, so those already in `layers` keep their index when another list is
// read.
void CompileLayers(const nlohmann::json& list, const std::string& file,
                   std::vector<std::string>& layers, SceneErrors& errors) {
    if (!list.is_array()) {
        AddError(errors, {file, "", "", "expected a list of names"});
        return;
    }
    for (const auto& name : list) {
        if (!name.is_string()) {
            AddError(errors,
                     {file, "", "", "a layer name must be a string, got " + JsonExcerpt(name)});
            continue;
        }
        const auto& text = name.get_ref<const std::string&>();
        // Tested before the limit, so a name that is already known is accepted even when the list
        // is full.
        if (std::find(layers.begin(), layers.end(), text) != layers.end()) continue;
        // Stops at the first name beyond the limit, giving one message instead of one for each
        // name left. The names added before it stay.
        if (layers.size() == kMaxLayers) {
            AddError(errors, {file, "", "",
                              "\"" + text + "\" is one layer too many: there are at most " +
                                  std::to_string(kMaxLayers) +
                                  " layers, \"Default\" and \"Ground\" included"});
            return;
        }
        layers.push_back(text);
    }
}

void CompileMaterials(const nlohmann::json& table, const std::string& file,
                      std::map<std::string, MaterialDef, std::less<>>& out, SceneErrors& errors) {
    if (!table.is_object()) {
        AddError(errors, {file, "", "materials", "expected an object of materials by name"});
        return;
    }
    for (const auto& [name, def] : table.items()) {
        MaterialDef m;
        const std::string field = "materials." + name;
        if (!def.is_object()) {
            AddError(errors, {file, "", field, "expected {\"color\": [r, g, b, a]}"});
            continue;
        }
        // One bad key keeps the whole material out, but the remaining keys are still read so that
        // their errors are reported too.
        bool ok = true;
        for (const auto& [key, value] : def.items()) {
            if (key != "color") {
                AddError(errors, {file, "", field + "." + key, "unknown key"});
                ok = false;
                continue;
            }
            const bool numbers = value.is_array() && (value.size() == 3 || value.size() == 4) &&
                                 std::all_of(value.begin(), value.end(),
                                             [](const json& x) { return x.is_number(); });
            if (!numbers) {
                AddError(errors, {file, "", field + ".color",
                                  "expected [r, g, b] or [r, g, b, a], got " + JsonExcerpt(value)});
                ok = false;
                continue;
            }
            // With three numbers the loop leaves alpha at the default of MaterialDef.
            for (size_t i = 0; i < value.size(); ++i) m.color[i] = value[i].get<float>();
        }
        // Replaces a material of the same name that `out` already holds. A definition without a
        // color is stored with the defaults.
        if (ok) out[name] = m;
    }
}

ScenePlan CompileScene(const nlohmann::json& doc, const std::string& file, Assets& assets,
                       SceneErrors& errors) {
    ScenePlan plan;
    plan.file = file;
    Compiler c{file, assets, errors};
    if (!doc.is_object()) {
        c.Error("", "", "a scene file holds an object with \"buildIndex\" and \"objects\"");
        return plan;
    }
    for (const auto& [key, value] : doc.items()) {
        // A missing build index is no error here: the plan's value stays unset for the caller to
        // judge.
        if (key == "buildIndex") {
            if (const auto index = IntValue(value); index && *index >= 0)
                plan.buildIndex = *index;
            else
                c.Error("", "buildIndex",
                        "expected a whole number >= 0, got " + JsonExcerpt(value));
        } else if (key == "name") {
            if (auto name = c.ReadString(value, "", "name")) plan.name = *name;
        } else if (key == "materials") {
            CompileMaterials(value, file, plan.materials, errors);
        } else if (key == "objects") {
            // Roots start at depth 1 with an empty prefix, so their paths read "/Name".
            c.ReadChildren(value, plan.roots, "", "", 1);
        } else {
            c.Error("", key, "unknown key");
        }
    }
    // Added up after all keys are read; each root's count already includes its repeats, children
    // and prefab objects. Exactly 100,000 objects are still accepted.
    size_t count = 0;
    for (const ObjectPlan& root : plan.roots) count = CountSum(count, root.count);
    if (count > kMaxFileObjects) {
        c.Error("", "objects", TooMany("scene"));
        plan.roots.clear();  // nothing of it is built, not even by the linter
    }
    return plan;
}

void CompilePrefab(const nlohmann::json& doc, PrefabPlan& prefab, Assets& assets,
                   SceneErrors& errors) {
    Compiler c{prefab.file, assets, errors};
    prefab.root = c.ReadObject(doc, "/", 1);
    // An instance without a name of its own takes the root's, so the root needs one; the prefab's
    // name fills the gap.
    if (!prefab.root.name) prefab.root.name = prefab.name;
    // A repeat that could not be read has left the value at 1, so it does not cause a second
    // message here.
    if (prefab.root.repeat != 1) c.Error("/", "repeat", "a prefab's root cannot repeat");
    if (prefab.root.count > kMaxFileObjects) {
        c.Error("/", "", TooMany("prefab"));
        // The fresh root has count 1 and height 1, so an entry that still refers to this prefab
        // does not run into the size limit because of it.
        prefab.root = ObjectPlan();
    }
}

}  // namespace hw
