/*
 * Builds scenes and prefabs into a world and keeps the table of scenes that can be loaded by build
 * index. Scene text is parsed and compiled here, while a file's plan comes from Assets; both end
 * in BuildScene, which builds within a world batch. RegisterScenes fills a table held as a world
 * service, and PrepareScene looks files up in it, so registration has to come first. Loaders hand
 * errors to the caller's list, but prefab spawning and the registered load callbacks write them to
 * the world's log.
 */
#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/core/JsonValue.h"
#include "engine/core/World.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneBuilder.h"

namespace hw {

namespace {

// Makes the shared materials (and a scene's own) known to the world's renderer.
void PublishMaterials(World& world, Assets& assets,
                      const std::map<std::string, MaterialDef, std::less<>>* scene = nullptr) {
    // The shared materials go in first, so where a scene defines the same name, its definition is
    // the last one set.
    auto& library = MaterialLibrary::Of(world);
    for (const auto& [name, def] : assets.Materials()) library.Set(name, def);
    if (scene)
        for (const auto& [name, def] : *scene) library.Set(name, def);
}

bool BuildScene(World& world, const ScenePlan& plan, Assets& assets, SceneErrors& errors) {
    // The batch has to be open before the builder makes objects and stay open until Finish has
    // settled their active flags, because closing it creates the components.
    world.BeginBatch();
    SceneBuilder builder(world, assets, errors);
    builder.SetSceneMaterials(&plan.materials);
    builder.Build(plan.roots, plan.file, nullptr);
    const bool ok = builder.Finish();
    // Published before the batch closes, so the materials are already in the library when
    // components are created.
    if (ok) PublishMaterials(world, assets, &plan.materials);
    world.EndBatch();
    // The physics world takes the scene's colliders in while loading, not in its first step.
    if (ok && world.Physics()) world.Physics()->Sync();
    return ok;
}

bool LoadDocument(World& world, const nlohmann::json& doc, const std::string& file, Assets& assets,
                  SceneErrors& errors) {
    // The caller's list may already hold errors, so growth is tested instead of emptiness: with 3
    // on entry, a fourth stops the load before anything is built.
    const size_t before = errors.size();
    for (const auto& e : assets.SharedErrors()) AddError(errors, e);
    const ScenePlan plan = CompileScene(doc, file, assets, errors);
    if (errors.size() != before) return false;
    return BuildScene(world, plan, assets, errors);
}

// The scene files RegisterScenes found, by build index, with the assets they are read from.
struct RegisteredSceneFiles {
    std::map<int, std::pair<std::string, Assets*>> files;
};

}  // namespace

bool LoadSceneText(World& world, const std::string& text, const std::string& file, Assets& assets,
                   SceneErrors& errors) {
    auto doc = ParseJsonText(text, file, errors);
    return doc && LoadDocument(world, *doc, file, assets, errors);
}

bool LoadSceneFile(World& world, const std::string& path, Assets& assets, SceneErrors& errors) {
    Assets::SceneRead read = assets.ReadScene(path);
    for (auto& e : read.errors) AddError(errors, std::move(e));
    // Without a plan the world is not touched at all.
    return read.plan && BuildScene(world, *read.plan, assets, errors);
}

GameObject* InstantiatePrefab(World& world, std::string_view prefab, GameObject* parent,
                              Vec3 position, Assets& assets) {
    SceneErrors errors;
    const PrefabPlan* plan = assets.Prefab(prefab, {"InstantiatePrefab", "", "prefab", ""}, errors);
    GameObject* object = nullptr;
    if (plan) {
        world.BeginBatch();
        SceneBuilder builder(world, assets, errors);
        object = builder.BuildPrefab(*plan, parent);
        // Placed before Finish and EndBatch, so the components are created with the object already
        // in position.
        object->SetPosition(position);
        // A failed Finish has destroyed the instance, so the pointer is dropped; EndBatch still
        // runs to match BeginBatch.
        if (builder.Finish())
            PublishMaterials(world, assets);
        else
            object = nullptr;
        world.EndBatch();
    }
    for (const auto& e : errors) world.GetLog().Error(e.Format());
    return object;
}

GameObject* InstantiatePrefab(World& world, std::string_view prefab, GameObject* parent,
                              Vec3 position) {
    return InstantiatePrefab(world, prefab, parent, position, Assets::Of(world));
}

std::vector<SceneFile> FindScenes(Assets& assets, SceneErrors& errors) {
    std::vector<SceneFile> scenes;
    std::map<int, std::string> byIndex;
    // In name order, as the source lists them.
    for (const std::string& name : assets.Source().List("scenes")) {
        // The length test keeps size() - 5 from wrapping below zero and also skips a file named
        // just ".json"; "a.json" has 6 characters and passes.
        if (name.size() <= 5 || name.compare(name.size() - 5, 5, ".json") != 0) continue;
        const std::string file = "scenes/" + name;
        // Only the build index is read; the rest of the file is read when the scene loads.
        std::string text;
        if (std::string problem = assets.ReadText(file, kMaxJsonFileBytes, text);
            !problem.empty()) {
            AddError(errors, {file, "", "", problem});
            continue;
        }
        const TopValue top = ReadTopValue(text, "buildIndex", file, errors);
        if (top.status == TopValue::broken) continue;
        if (top.status != TopValue::found) {
            AddError(errors, {file, "", "buildIndex", "missing build index"});
            continue;
        }
        const auto read = IntValue(top.value);
        if (!read || *read < 0) {
            AddError(errors, {file, "", "buildIndex",
                              "expected a whole number >= 0, got " + JsonExcerpt(top.value)});
            continue;
        }
        const int index = *read;
        // The first file in name order keeps the index: if a.json and b.json both declare 2,
        // a.json is listed and b.json is reported.
        if (auto other = byIndex.find(index); other != byIndex.end()) {
            AddError(errors, {file, "", "buildIndex",
                              "duplicate build index " + std::to_string(index) + " (also " +
                                  other->second + ")"});
            continue;
        }
        byIndex[index] = file;
        scenes.push_back({file, index});
    }
    return scenes;
}

void RegisterScenes(World& world, Assets& assets, SceneErrors& errors) {
    PublishMaterials(world, assets);
    for (const auto& [name, db] : assets.LevelDatabases()) LevelDatabase::Named(world, name) = db;
    auto& registered = world.Service<RegisteredSceneFiles>().files;
    for (const SceneFile& scene : FindScenes(assets, errors)) {
        // The callback outlives this loop, so it owns a copy of the path, but it holds only a
        // pointer to the assets, which must live as long as scenes can be loaded or prepared.
        const std::string path = scene.path;
        Assets* where = &assets;
        registered[scene.buildIndex] = {path, where};
        world.RegisterScene(scene.buildIndex,
                            {std::filesystem::path(path).stem().string(), [path, where](World& w) {
                                 SceneErrors e;
                                 const bool ok = LoadSceneFile(w, path, *where, e);
                                 for (const auto& error : e) w.GetLog().Error(error.Format());
                                 return ok;
                             }});
    }
}

void PrepareScene(World& world, int buildIndex) {
    auto& registered = world.Service<RegisteredSceneFiles>().files;
    if (auto it = registered.find(buildIndex); it != registered.end())
        it->second.second->PrepareScene(it->second.first);
}

}  // namespace hw
