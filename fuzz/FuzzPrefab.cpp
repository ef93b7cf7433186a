// Prefab files: read as a prefab of the game's asset folder, then built as one instance.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/World.h"
#include "engine/scene/Assets.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static hw::Assets assets(HATCHWAY_SOURCE_DIR "/assets");
    hw::SceneErrors errors;
    const auto doc =
        hw::ParseJsonText(std::string(reinterpret_cast<const char*>(data), size), "f", errors);
    if (!doc) return 0;
    hw::PrefabPlan prefab;
    prefab.name = "Fuzzed";
    prefab.file = "prefabs/Fuzzed.json";
    hw::CompilePrefab(*doc, prefab, assets, errors);
    if (!errors.empty()) return 0;
    hw::World world;
    world.BeginBatch();  // never closed: no component is created
    hw::SceneBuilder builder(world, assets, errors);
    builder.BuildPrefab(prefab, nullptr);
    builder.Finish();
    return 0;
}
