// The scene linter behind `hatchway lint`: reads scene and prefab files as a load would (every
// error a load reports), builds each scene into a scratch world whose components are never
// created, and runs the rules that the game registers on it. The engine knows no game names: the
// game registers its conventions with data through the rule helpers below, or with its own rule.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Assets.h"
#include "engine/scene/SceneError.h"

namespace hw {

class World;
class GameObject;

// What a rule sees: one scene, built but not started.
class LintContext {
  public:
    LintContext(const std::string& file, World& world, int buildIndex, SceneErrors& findings);
    const std::string& File() const { return file_; }
    int BuildIndex() const { return buildIndex_; }
    World& GetWorld() const { return world_; }
    // Every object of the scene, parents before children.
    const std::vector<GameObject*>& Objects() const { return objects_; }
    std::string PathOf(const GameObject& object) const;
    // Whether the object carries a component of that registered type name.
    static bool Carries(const GameObject& object, const std::string& typeName);
    void Report(const GameObject* object, const std::string& field, const std::string& message);

  private:
    const std::string& file_;
    World& world_;
    int buildIndex_;
    SceneErrors& findings_;
    std::vector<GameObject*> objects_;
};

using LintRule = std::function<void(LintContext&)>;

void RegisterLintRule(std::string name, LintRule rule);
// For registration from a static initialiser of the game.
struct LintRuleRegistrar {
    LintRuleRegistrar(std::string name, LintRule rule) {
        RegisterLintRule(std::move(name), std::move(rule));
    }
};

// Objects tagged `tag` carry each of these components; "BoxCollider|SphereCollider" accepts
// either.
LintRule RequireComponents(std::string tag, std::vector<std::string> components);
// At most one object with the tag is active in the hierarchy when the scene starts.
LintRule AtMostOneActive(std::string tag);
// Exactly one object bears the tag.
LintRule RequireTag(std::string tag);
// Objects tagged `tag` are named `name`.
LintRule TagRequiresName(std::string tag, std::string name);
// Where some object carries `component`, some object is on `layer`.
LintRule LayerRequiredWith(std::string component, std::string layer);
// Objects tagged `tag` have at least `count` children.
LintRule RequireChildren(std::string tag, int count);
// Runs `rule` only on scenes whose build index is in first..last (a rule that holds for the
// levels only, say).
LintRule ForScenes(int first, int last, LintRule rule);

// Findings of one scene file (errors, then rule findings).
SceneErrors LintSceneFile(const std::string& path, Assets& assets);
// The same for a scene's text, reported as `file` of the asset folder.
SceneErrors LintSceneText(const std::string& text, const std::string& file, Assets& assets);
// Findings of one prefab of the asset folder.
SceneErrors LintPrefab(const std::string& name, Assets& assets);
// Findings of every scene (build indices included) and prefab of the asset folder.
SceneErrors LintAssets(Assets& assets);
// What `hatchway lint FILES` checks: the given scene or prefab files (each read with the asset
// folder it lies in), or with none, all of the default asset folder. One line per finding on
// `out`; returns the exit code (0 clean, 1 with findings).
int RunLint(const std::vector<std::string>& files, std::FILE* out);

}  // namespace hw
