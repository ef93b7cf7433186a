// The game's assets: scenes/, prefabs/, the shared materials.json and layers.json, and the
// data files sounds.json and levels.json (engine/scene/DataFiles.h), all read through one asset
// source (engine/core/AssetSource.h: a folder, a phone's package, memory). Prefabs are read
// once, on first use, and kept; scene loads and prefab instances at run time share them. A world
// has its own assets (Of), so two worlds in one process share no cache; a tool or a benchmark
// that wants several worlds to share one reads through an Assets of its own.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AssetSource.h"
#include "engine/render/ToneClip.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/ScenePlan.h"
#include "engine/ui/LevelDatabase.h"

namespace hw {

class World;

class Assets {
  public:
    // The assets of a folder on disk.
    explicit Assets(std::string dir);
    explicit Assets(std::shared_ptr<const AssetSource> source);
    // The world's assets: those of DefaultAssetSource() (a phone's package, $HATCHWAY_ASSETS, or
    // the source tree's assets folder), read on first use and kept until the world ends.
    static Assets& Of(World& world);
    static std::string DefaultDir();

    const AssetSource& Source() const { return *source_; }
    // The folder that holds the assets ("" when they are not in one).
    const std::string& Dir() const { return dir_; }
    // Relative name of a file of this folder for messages ("scenes/level1.json").
    std::string ShortName(const std::string& path) const;
    // Reads a JSON asset: `path` is its name ("scenes/level1.json") or a path inside the folder,
    // read through the source; a path outside the folder (a file given to lint) is read from
    // disk. Problems are reported under the short name.
    std::optional<nlohmann::json> ReadJson(const std::string& path, SceneErrors& errors);
    // The same for the file's text: "" when it was read, else the problem.
    std::string ReadText(const std::string& path, size_t maxBytes, std::string& text) const;

    // Physics layers: "Default", "Ground", then those of layers.json.
    const std::vector<std::string>& Layers();
    bool HasLayer(std::string_view name);
    // Materials of materials.json.
    const std::map<std::string, MaterialDef, std::less<>>& Materials();
    // The sound effects of sounds.json, in the file's order.
    const std::vector<ToneClip>& Sounds();
    // The level databases of levels.json as shipped, by name.
    const std::map<std::string, LevelDatabase, std::less<>>& LevelDatabases();
    // Problems of layers.json, materials.json, sounds.json and levels.json (empty when they are
    // fine or absent).
    const SceneErrors& SharedErrors();

    // The prefab of that name (prefabs/<name>.json), or nullptr with its problems added; `site`
    // locates the entry that names it (for "no prefab named ...").
    const PrefabPlan* Prefab(std::string_view name, const SceneError& site, SceneErrors& errors);
    // Names of every prefab file, sorted.
    std::vector<std::string> PrefabNames() const;
    // A scene file as read: its plan, or nothing when it has problems, and the problems (those of
    // the shared files, the scene's and its prefabs').
    struct SceneRead {
        std::optional<ScenePlan> plan;
        SceneErrors errors;
    };
    // Reads a scene file: the one read ahead by PrepareScene if it is this one (which is then
    // forgotten), else the file as it is now.
    SceneRead ReadScene(const std::string& path);
    // Reads a scene file and the prefabs it names ahead of its load, so that the load only builds
    // it (a level's file while the finger that picked the level is still down). One scene is kept
    // at a time; the next ReadScene of that path takes it, and DropCaches and Reload forget it.
    void PrepareScene(const std::string& path);

    // Forgets the prefabs read so far (they are read again when next used) and the scene read
    // ahead: the system is short of memory. Call between frames, while no scene is being built.
    void DropCaches();
    // Reads the files a scene is built from again (the prefabs when next used, layers.json and
    // materials.json at once), so that the next scene load sees them as they are saved now. The
    // sounds and the level databases stay as they were read. Call between frames, while no scene
    // is being built.
    void Reload();

  private:
    void LoadShared();
    // Reads layers.json and materials.json, the shared files a reload reads again.
    void ReadLayersAndMaterials();

    std::shared_ptr<const AssetSource> source_;
    std::string dir_;
    bool sharedLoaded_ = false;
    std::vector<std::string> layers_{"Default", "Ground"};
    std::map<std::string, MaterialDef, std::less<>> materials_;
    std::vector<ToneClip> sounds_;
    std::map<std::string, LevelDatabase, std::less<>> levelDatabases_;
    SceneErrors sharedErrors_;
    std::map<std::string, std::unique_ptr<PrefabPlan>, std::less<>> prefabs_;
    std::map<std::string, SceneErrors, std::less<>> prefabErrors_;
    std::set<std::string, std::less<>> compiling_;
    struct PreparedScene {
        std::string path;
        SceneRead read;
    };
    std::optional<PreparedScene> prepared_;
};

}  // namespace hw
