// A scene or prefab file after reading: its object tree with component types, fields and
// prefabs looked up, ready to be built into a world any number of times. Field values stay JSON
// until the build loads them into the components (they may name objects that the build creates).
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/scene/SceneError.h"

namespace hw {

// Limits of what one file may make (docs/scene-format.md). Files beyond them are refused with one
// line, before anything is built.
inline constexpr int kMaxObjectDepth = 32;          // objects within objects, prefab trees included
inline constexpr size_t kMaxFileObjects = 100'000;  // objects of a scene or prefab, every copy

struct FieldPlan {
    const FieldInfo* field = nullptr;
    nlohmann::json value;
};

struct ComponentPlan {
    const TypeInfo* type = nullptr;
    std::vector<FieldPlan> fields;
};

// One entry of a prefab instance's "overrides": "Shell/MeshRenderer.material" sets a component's
// field on the child at that path; "Holder/active" sets a property of that object.
struct OverridePlan {
    std::string key;
    std::vector<std::string> path;   // child names from the instance's root
    const TypeInfo* type = nullptr;  // set for a component field
    const FieldInfo* field = nullptr;
    std::string property;  // "active", "position", ... when no field is set
    nlohmann::json value;
};

struct PrefabPlan;

// Unset properties take the engine's defaults, or for a prefab instance the prefab root's.
struct ObjectPlan {
    std::optional<std::string> name, tag, layer, id;
    std::optional<bool> active;
    std::optional<Vec3> position, rotation, scale;  // rotation as Euler angles in degrees
    std::vector<ComponentPlan> components;
    std::vector<ObjectPlan> children;
    const PrefabPlan* prefab = nullptr;
    std::vector<OverridePlan> overrides;
    int repeat = 1;  // copies placed `repeatStep` apart
    Vec3 repeatStep{0, 0, 0};
    size_t count = 1;  // objects this entry makes, every copy and prefab object counted
    int height = 1;    // levels of objects in one copy, this entry's own included
};

struct PrefabPlan {
    std::string name;
    std::string file;
    ObjectPlan root;
};

struct ScenePlan {
    std::string file;
    std::string name;
    std::optional<int> buildIndex;
    std::map<std::string, MaterialDef, std::less<>> materials;
    std::vector<ObjectPlan> roots;
};

class Assets;

// Reads a scene document; problems are added to `errors` (the plan is unusable if any were).
ScenePlan CompileScene(const nlohmann::json& doc, const std::string& file, Assets& assets,
                       SceneErrors& errors);
// Reads a prefab document: a single object, the prefab's root.
void CompilePrefab(const nlohmann::json& doc, PrefabPlan& prefab, Assets& assets,
                   SceneErrors& errors);
// Reads the list of layer names of layers.json, adding those not yet in `layers`; at most
// kMaxLayers in all (a ray cast's mask has a bit per layer).
inline constexpr size_t kMaxLayers = 32;
void CompileLayers(const nlohmann::json& list, const std::string& file,
                   std::vector<std::string>& layers, SceneErrors& errors);
// Reads a materials table {"green": {"color": [r, g, b, a]}}.
void CompileMaterials(const nlohmann::json& table, const std::string& file,
                      std::map<std::string, MaterialDef, std::less<>>& out, SceneErrors& errors);

}  // namespace hw
