// Loading scene files into a world, spawning prefabs from game code, and registering the scenes
// of the asset folder by build index at start-up. Scene file format: docs/scene-format.md.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneError.h"

namespace hw {

class World;
class GameObject;

// Adds the objects of a scene file to the world. With any error nothing is created (the
// partly built objects stay inactive and leave at the end of the frame) and false is returned.
bool LoadSceneFile(World& world, const std::string& path, Assets& assets, SceneErrors& errors);
// The same for a document already in memory; `file` names it in messages.
bool LoadSceneText(World& world, const std::string& text, const std::string& file, Assets& assets,
                   SceneErrors& errors);

// Spawns a prefab at a world position under `parent` (nullptr: as a root). Problems go to the
// world's log and give nullptr. The prefab is read from `assets`, or from the world's own.
GameObject* InstantiatePrefab(World& world, std::string_view prefab, GameObject* parent,
                              Vec3 position, Assets& assets);
GameObject* InstantiatePrefab(World& world, std::string_view prefab, GameObject* parent,
                              Vec3 position);

struct SceneFile {
    std::string path;  // the asset's name, "scenes/level1.json"
    int buildIndex = -1;
};

// The scene files of assets/scenes in name order with the build index each declares; a file
// that cannot be read, declares none, or repeats another's index is an error and left out. Only
// the build index is read: the rest of a file, and any error in it, is read when the scene loads.
std::vector<SceneFile> FindScenes(Assets& assets, SceneErrors& errors);

// Registers every scene file of the asset folder with World::RegisterScene by its build index,
// makes the shared materials known to the renderer and puts the level databases in their shipped
// state.
// Errors of a scene's content are reported (to the world's log) when it loads.
void RegisterScenes(World& world, Assets& assets, SceneErrors& errors);
// Reads the scene file registered under that build index ahead of its load (Assets::PrepareScene),
// so that loading it later only builds it; nothing for an index RegisterScenes did not register.
void PrepareScene(World& world, int buildIndex);

}  // namespace hw
