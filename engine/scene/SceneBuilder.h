// Builds the object trees of scene and prefab plans into a world, at scene load or when game
// code spawns a prefab. Every object is made first (the top objects held inactive, so that no
// component is created yet), then every field is loaded, so that references can name any object
// of the file. With any error the built objects are destroyed before a single component was
// created; otherwise the top objects take their active flags and the components are created
// when the world's batch closes, in creation order.
#pragma once

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/scene/SceneError.h"
#include "engine/scene/ScenePlan.h"

namespace hw {

class World;
class GameObject;
class Component;
class Assets;

class SceneBuilder {
  public:
    SceneBuilder(World& world, Assets& assets, SceneErrors& errors);

    // Materials a scene adds to the shared ones (checked for material fields).
    void SetSceneMaterials(const std::map<std::string, MaterialDef, std::less<>>* materials) {
        sceneMaterials_ = materials;
    }
    // Builds objects of a file as children of `parent` (nullptr: as roots of the world).
    void Build(const std::vector<ObjectPlan>& plans, const std::string& file, GameObject* parent);
    // Builds one prefab instance; its position is a local one under `parent`.
    GameObject* BuildPrefab(const PrefabPlan& prefab, GameObject* parent);
    // Loads the fields, then either activates what was built or destroys it. True without
    // errors.
    bool Finish();

  private:
    // Where names in references are looked up: a file's objects, or one prefab instance.
    struct Scope {
        const std::string* file = nullptr;
        GameObject* root = nullptr;  // the prefab instance; nullptr for a scene's objects
        std::vector<GameObject*> roots;
        std::unordered_map<std::string, GameObject*> ids;
    };
    struct PendingField {
        Component* component;
        const FieldInfo* field;
        const nlohmann::json* value;
        const Scope* scope;
    };
    class Context;

    GameObject* BuildEntry(const ObjectPlan& plan, GameObject* parent, Scope& scope, Vec3 shift,
                           bool top);
    GameObject* MakeObject(const ObjectPlan& plan, GameObject* parent, Scope& scope, Vec3 shift,
                           bool top);
    void AddId(const std::string& id, GameObject& o, Scope& scope);
    void AddComponents(GameObject& o, const ObjectPlan& plan, Scope& scope, bool merge);
    void BuildChildren(GameObject& o, const ObjectPlan& plan, Scope& scope);
    void ApplyOverrides(GameObject& instance, const ObjectPlan& plan, Scope& scope);
    bool ApplyProperty(GameObject& o, const std::string& property, const nlohmann::json& value,
                       Scope& scope, const std::string& field);
    bool CheckMaterials(const FieldInfo& field, const nlohmann::json& value,
                        std::string& message) const;
    std::string PathIn(const GameObject& o, const Scope& scope) const;
    void Error(const Scope& scope, const GameObject* o, const std::string& field,
               const std::string& message);

    World& world_;
    Assets& assets_;
    SceneErrors& errors_;
    const std::map<std::string, MaterialDef, std::less<>>* sceneMaterials_ = nullptr;
    std::deque<Scope> scopes_;
    std::vector<PendingField> pending_;
    std::vector<std::pair<GameObject*, bool>> topActive_;
    std::unordered_map<const GameObject*, size_t> topIndex_;  // where each top object is in it
    std::vector<GameObject*> tops_;
    bool failed_ = false;
};

}  // namespace hw
