// The game's asset folder: scenes/, prefabs/, the shared materials.json and layers.json. Prefabs
// are read once, on first use, and kept; scene loads and prefab instances at run time share them.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/SceneError.h"
#include "engine/scene/ScenePlan.h"

namespace hw {

class Assets {
  public:
    explicit Assets(std::string dir);
    // The program's assets: $HATCHWAY_ASSETS, or the source tree's assets folder.
    static Assets& Default();
    static std::string DefaultDir();

    const std::string& Dir() const { return dir_; }
    std::string ScenesDir() const { return dir_ + "/scenes"; }
    std::string PrefabsDir() const { return dir_ + "/prefabs"; }
    // Relative name of a file of this folder for messages ("scenes/level1.json").
    std::string ShortName(const std::string& path) const;

    // Physics layers: "Default", "Ground", then those of layers.json.
    const std::vector<std::string>& Layers();
    bool HasLayer(std::string_view name);
    // Materials of materials.json.
    const std::map<std::string, MaterialDef, std::less<>>& Materials();
    // Problems of layers.json and materials.json (empty when they are fine or absent).
    const SceneErrors& SharedErrors();

    // The prefab of that name (prefabs/<name>.json), or nullptr with its problems added; `site`
    // locates the entry that names it (for "no prefab named ...").
    const PrefabPlan* Prefab(std::string_view name, const SceneError& site, SceneErrors& errors);
    // Names of every prefab file, sorted.
    std::vector<std::string> PrefabNames() const;

  private:
    void LoadShared();

    std::string dir_;
    bool sharedLoaded_ = false;
    std::vector<std::string> layers_{"Default", "Ground"};
    std::map<std::string, MaterialDef, std::less<>> materials_;
    SceneErrors sharedErrors_;
    std::map<std::string, std::unique_ptr<PrefabPlan>, std::less<>> prefabs_;
    std::map<std::string, SceneErrors, std::less<>> prefabErrors_;
    std::set<std::string, std::less<>> compiling_;
};

}  // namespace hw
