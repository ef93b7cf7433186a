#include "engine/scene/Assets.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/scene/DataFiles.h"
#include "engine/scene/JsonFile.h"

namespace hw {

Assets::Assets(std::string dir) : dir_(std::move(dir)) {}

std::string Assets::DefaultDir() {
    const char* env = std::getenv("HATCHWAY_ASSETS");
    return env && *env ? std::string(env) : std::string(HATCHWAY_SOURCE_DIR "/assets");
}

Assets& Assets::Default() {
    static Assets assets(DefaultDir());
    return assets;
}

std::string Assets::ShortName(const std::string& path) const {
    if (path.size() > dir_.size() + 1 && path.compare(0, dir_.size(), dir_) == 0 &&
        path[dir_.size()] == '/')
        return path.substr(dir_.size() + 1);
    return path;
}

void Assets::LoadShared() {
    if (sharedLoaded_) return;
    sharedLoaded_ = true;
    namespace fs = std::filesystem;
    const std::string layersFile = dir_ + "/layers.json";
    if (fs::exists(layersFile)) {
        if (auto doc = ReadJsonFile(layersFile, sharedErrors_))
            CompileLayers(*doc, ShortName(layersFile), layers_, sharedErrors_);
    }
    const std::string materialsFile = dir_ + "/materials.json";
    if (fs::exists(materialsFile))
        if (auto doc = ReadJsonFile(materialsFile, sharedErrors_))
            CompileMaterials(*doc, ShortName(materialsFile), materials_, sharedErrors_);
    const std::string soundsFile = dir_ + "/sounds.json";
    if (fs::exists(soundsFile))
        if (auto doc = ReadJsonFile(soundsFile, sharedErrors_))
            CompileToneClips(*doc, ShortName(soundsFile), sounds_, sharedErrors_);
    const std::string levelsFile = dir_ + "/levels.json";
    if (fs::exists(levelsFile))
        if (auto doc = ReadJsonFile(levelsFile, sharedErrors_))
            CompileLevelDatabases(*doc, ShortName(levelsFile), levelDatabases_, sharedErrors_);
    for (auto& e : sharedErrors_) e.file = ShortName(e.file);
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
    if (auto it = prefabErrors_.find(name); it != prefabErrors_.end()) {
        for (const auto& e : it->second) AddError(errors, e);
        return nullptr;
    }
    const std::string key(name);
    const std::string path = PrefabsDir() + "/" + key + ".json";
    SceneErrors found;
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
    if (!std::filesystem::exists(path)) {
        SceneError e = site;
        e.message = "no prefab named \"" + key + "\" (" + ShortName(path) + ")";
        AddError(errors, std::move(e));
        return nullptr;
    }
    auto prefab = std::make_unique<PrefabPlan>();
    prefab->name = key;
    prefab->file = ShortName(path);
    if (auto doc = ReadJsonFile(path, found)) {
        compiling_.insert(key);
        CompilePrefab(*doc, *prefab, *this, found);
        compiling_.erase(key);
    }
    for (auto& e : found) e.file = e.file.empty() ? prefab->file : ShortName(e.file);
    if (!found.empty()) {
        for (const auto& e : found) AddError(errors, e);
        prefabErrors_[key] = std::move(found);
        return nullptr;
    }
    return (prefabs_[key] = std::move(prefab)).get();
}

void Assets::DropCaches() {
    prefabs_.clear();
    prefabErrors_.clear();
}

std::vector<std::string> Assets::PrefabNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(PrefabsDir(), ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace hw
