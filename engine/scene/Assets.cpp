/*
 * Reads asset files through one source, compiles them into plans and tables, and remembers the
 * results. The shared files are read together the first time one of their getters is called, and
 * their problems are held to be added to every scene compiled. Prefabs are compiled by name on
 * first use, and failures are remembered as well as plans. A scene plan points into the prefab
 * cache, so a plan read ahead is dropped whenever that cache is cleared.
 */
#include "engine/scene/Assets.h"

#include <algorithm>

#include "engine/core/TextFile.h"
#include "engine/core/World.h"
#include "engine/scene/DataFiles.h"
#include "engine/scene/JsonFile.h"

namespace hw {

Assets::Assets(std::string dir) : Assets(std::make_shared<FolderAssets>(std::move(dir))) {}

// The folder is asked of the member, since the parameter has been moved from by then; this relies
// on source_ being declared before dir_.
Assets::Assets(std::shared_ptr<const AssetSource> source)
    : source_(std::move(source)), dir_(source_->Folder()) {}

std::string Assets::DefaultDir() {
    return DefaultAssetFolder();
}

Assets& Assets::Of(World& world) {
    if (Assets* assets = world.FindService<Assets>()) return *assets;
    return world.SetService(std::make_shared<Assets>(DefaultAssetSource()));
}

std::string Assets::ReadText(const std::string& path, size_t maxBytes, std::string& text) const {
    const std::string name = ShortName(path);
    // A name that still starts with a slash after shortening lies outside the folder, so it
    // bypasses the source.
    if (!name.empty() && name[0] == '/') return ReadTextFile(path, maxBytes, text);
    return source_->Read(name, maxBytes, text);
}

std::optional<nlohmann::json> Assets::ReadJson(const std::string& path, SceneErrors& errors) {
    const std::string name = ShortName(path);
    std::string text;
    if (std::string problem = ReadText(path, kMaxJsonFileBytes, text); !problem.empty()) {
        AddError(errors, {name, "", "", problem});
        return std::nullopt;
    }
    return ParseJsonText(text, name, errors);
}

std::string Assets::ShortName(const std::string& path) const {
    // The slash test stops a folder that merely shares the prefix from matching: with "assets" as
    // the folder, "assets/scenes/a.json" becomes "scenes/a.json", but "assets2/a.json" stays
    // whole.
    if (path.size() > dir_.size() + 1 && path.compare(0, dir_.size(), dir_) == 0 &&
        path[dir_.size()] == '/')
        return path.substr(dir_.size() + 1);
    return path;
}

void Assets::LoadShared() {
    if (sharedLoaded_) return;
    // Set before reading, so a file with problems is not read again at each call; its problems
    // stay in sharedErrors_.
    sharedLoaded_ = true;
    ReadLayersAndMaterials();
    if (source_->Exists("sounds.json"))
        if (auto doc = ReadJson("sounds.json", sharedErrors_))
            CompileToneClips(*doc, "sounds.json", sounds_, sharedErrors_);
    if (source_->Exists("levels.json"))
        if (auto doc = ReadJson("levels.json", sharedErrors_))
            CompileLevelDatabases(*doc, "levels.json", levelDatabases_, sharedErrors_);
}

void Assets::ReadLayersAndMaterials() {
    if (source_->Exists("layers.json"))
        if (auto doc = ReadJson("layers.json", sharedErrors_))
            CompileLayers(*doc, "layers.json", layers_, sharedErrors_);
    if (source_->Exists("materials.json"))
        if (auto doc = ReadJson("materials.json", sharedErrors_))
            CompileMaterials(*doc, "materials.json", materials_, sharedErrors_);
}

const std::vector<std::string>& Assets::Layers() {
    LoadShared();
    return layers_;
}

bool Assets::HasLayer(std::string_view name) {
    LoadShared();
    return std::find(layers_.begin(), layers_.end(), name) != layers_.end();
}

const std::map<std::string, MaterialDef, std::less<>>& Assets::Materials() {
    LoadShared();
    return materials_;
}

const std::vector<ToneClip>& Assets::Sounds() {
    LoadShared();
    return sounds_;
}

const std::map<std::string, LevelDatabase, std::less<>>& Assets::LevelDatabases() {
    LoadShared();
    return levelDatabases_;
}

const SceneErrors& Assets::SharedErrors() {
    LoadShared();
    return sharedErrors_;
}

const PrefabPlan* Assets::Prefab(std::string_view name, const SceneError& site,
                                 SceneErrors& errors) {
    if (auto it = prefabs_.find(name); it != prefabs_.end()) return it->second.get();
    // A prefab that failed before reports the same problems to each new user without its file
    // being read again.
    if (auto it = prefabErrors_.find(name); it != prefabErrors_.end()) {
        for (const auto& e : it->second) AddError(errors, e);
        return nullptr;
    }
    const std::string key(name);
    const std::string path = "prefabs/" + key + ".json";
    SceneErrors found;
    // The name is in compiling_ only while its own file is being compiled, so finding it here
    // means a cycle. If a holds b and b holds a, the second request for a stops here; the problem
    // fails b, and through it a. This problem, like the two below, is reported at the site that
    // names the prefab and is not stored under the requested name.
    if (compiling_.count(name)) {
        SceneError e = site;
        e.message = "the prefab \"" + key + "\" contains itself";
        AddError(errors, std::move(e));
        return nullptr;
    }
    // Each prefab read while reading another is one level of objects deeper.
    if (compiling_.size() >= static_cast<size_t>(kMaxObjectDepth)) {
        SceneError e = site;
        e.message = "prefabs hold prefabs more than " + std::to_string(kMaxObjectDepth) + " deep";
        AddError(errors, std::move(e));
        return nullptr;
    }
    if (!source_->Exists(path)) {
        SceneError e = site;
        e.message = "no prefab named \"" + key + "\" (" + path + ")";
        AddError(errors, std::move(e));
        return nullptr;
    }
    auto prefab = std::make_unique<PrefabPlan>();
    prefab->name = key;
    prefab->file = path;
    if (auto doc = ReadJson(path, found)) {
        compiling_.insert(key);
        CompilePrefab(*doc, *prefab, *this, found);
        compiling_.erase(key);
    }
    for (auto& e : found)
        if (e.file.empty()) e.file = prefab->file;
    // One problem is enough to refuse the whole prefab, so a plan in prefabs_ has none.
    if (!found.empty()) {
        for (const auto& e : found) AddError(errors, e);
        prefabErrors_[key] = std::move(found);
        return nullptr;
    }
    // The map owns the plan through a pointer, so the address handed out holds while other prefabs
    // are added, until DropCaches.
    return (prefabs_[key] = std::move(prefab)).get();
}

Assets::SceneRead Assets::ReadScene(const std::string& path) {
    // Paths are compared as written, so a scene prepared by its short name is not found by its
    // full path.
    if (prepared_ && prepared_->path == path) {
        SceneRead read = std::move(prepared_->read);
        prepared_.reset();
        return read;
    }
    SceneRead read;
    auto doc = ReadJson(path, read.errors);
    if (!doc) return read;
    // Shared problems count as the scene's own: a bad materials.json leaves every scene without a
    // plan, since a plan is given only when the error list is empty.
    for (const auto& e : SharedErrors()) AddError(read.errors, e);
    ScenePlan plan = CompileScene(*doc, ShortName(path), *this, read.errors);
    if (read.errors.empty()) read.plan = std::move(plan);
    return read;
}

void Assets::PrepareScene(const std::string& path) {
    // Cleared first, or ReadScene would hand back the copy prepared earlier for this path instead
    // of reading the file again.
    prepared_.reset();
    SceneRead read = ReadScene(path);
    prepared_ = PreparedScene{path, std::move(read)};
}

void Assets::DropCaches() {
    prefabs_.clear();
    prefabErrors_.clear();
    // Its plan points at the prefabs.
    prepared_.reset();
}

void Assets::Reload() {
    DropCaches();
    if (!sharedLoaded_) return;  // nothing read yet
    // The sounds and the level databases stay as read: the audio was opened with the sounds,
    // and the databases keep the levels unlocked in this run.
    std::erase_if(sharedErrors_, [](const SceneError& e) {
        // These two files are about to be read again and will report afresh; old entries left here
        // would keep scenes failing after the files were mended.
        return e.file == "layers.json" || e.file == "materials.json";
    });
    // Back to the starting state, so entries since removed from the files, or whole files since
    // deleted, leave nothing behind.
    layers_ = {"Default", "Ground"};
    materials_.clear();
    ReadLayersAndMaterials();
}

std::vector<std::string> Assets::PrefabNames() const {
    std::vector<std::string> names;
    // The size test skips a file called just ".json", which would give an empty name; "door.json"
    // gives "door".
    for (const std::string& file : source_->List("prefabs"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".json") == 0)
            names.push_back(file.substr(0, file.size() - 5));
    return names;
}

}  // namespace hw
