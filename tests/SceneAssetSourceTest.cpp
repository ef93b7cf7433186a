// Assets read through an asset source other than the folder: scenes, prefabs, materials and
// layers from memory, and from SDL's file streams with the index a phone's package carries;
// the prefab cache emptied when the system is short of memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/GameLoop.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "tests/TestFolder.h"
#if HATCHWAY_HAS_WINDOW
#include "engine/backends/SdlAssets.h"
#endif

namespace hw {
namespace {

const char* kFiles[][2] = {
    {"layers.json", R"(["Pickups"])"},
    {"materials.json", R"({"shell": {"color": [0.9, 0.9, 0.8, 1]}})"},
    {"prefabs/Egg.json",
     R"({"layer": "Pickups", "children": [{"name": "Shell", "components":
         {"MeshRenderer": {"mesh": "sphere", "material": "shell"}}}]})"},
    {"scenes/field.json", R"({"buildIndex": 4, "objects": [
        {"name": "Ground", "layer": "Ground"},
        {"prefab": "Egg", "position": [0, 0, 5], "repeat": {"count": 3, "step": [1, 0, 0]}}]})"},
    {"scenes/notes.txt", "not a scene"},
};

// Loads scene 4 of the assets and checks what it built.
void ExpectFieldLoads(Assets& assets) {
    World world;
    SceneErrors errors;
    RegisterScenes(world, assets, errors);
    EXPECT_TRUE(errors.empty()) << errors.front().Format();
    ASSERT_TRUE(world.Scenes().count(4));
    ASSERT_TRUE(world.LoadSceneNow(4));
    for (const auto& line : world.GetLog().Lines()) ADD_FAILURE() << line.text;
    ASSERT_TRUE(world.FindByName("Ground"));
    GameObject* egg = world.FindByName("Egg");
    ASSERT_TRUE(egg);
    EXPECT_EQ(egg->Layer(), world.LayerIndex("Pickups"));
    ASSERT_EQ(egg->ChildCount(), 1);
    EXPECT_EQ(egg->Child(0)->Get<MeshRenderer>()->material.name, "shell");
}

// A scene read ahead is what its next load builds, once; a load after it reads the file anew, and
// a scene read ahead with a problem reports it when it loads.
TEST(SceneAssetSource, AScenePreparedAheadIsWhatItsNextLoadBuilds) {
    auto files = std::make_shared<MemoryAssets>();
    for (const auto& [name, text] : kFiles) files->Set(name, text);
    Assets assets(files);
    World world;
    world.GetLog().SetEcho(false);
    SceneErrors errors;
    RegisterScenes(world, assets, errors);
    PrepareScene(world, 4);
    const char* kNoEggs = R"({"buildIndex": 4, "objects": [{"name": "Ground"}]})";
    files->Set("scenes/field.json", kNoEggs);
    ASSERT_TRUE(world.LoadSceneNow(4));
    EXPECT_TRUE(world.FindByName("Egg"));
    ASSERT_TRUE(world.LoadSceneNow(4));
    EXPECT_FALSE(world.FindByName("Egg"));

    files->Set("scenes/field.json", R"({"buildIndex": 4, "objects": [{"prefab": "Nest"}]})");
    PrepareScene(world, 4);
    PrepareScene(world, 9);  // not a scene: the one read ahead stays
    files->Set("scenes/field.json", kNoEggs);
    EXPECT_FALSE(world.LoadSceneNow(4));
    ASSERT_FALSE(world.GetLog().Lines().empty());
    EXPECT_NE(world.GetLog().Lines()[0].text.find("no prefab named \"Nest\""), std::string::npos)
        << world.GetLog().Lines()[0].text;

    // Memory running short forgets it, with the prefabs it points at.
    files->Set("scenes/field.json", R"({"buildIndex": 4, "objects": [{"prefab": "Nest"}]})");
    PrepareScene(world, 4);
    assets.DropCaches();
    files->Set("scenes/field.json", kNoEggs);
    EXPECT_TRUE(world.LoadSceneNow(4));
}

TEST(SceneAssetSource, AScenePrefabsMaterialsAndLayersLoadFromMemory) {
    auto files = std::make_shared<MemoryAssets>();
    for (const auto& [name, text] : kFiles) files->Set(name, text);
    Assets assets(files);
    ExpectFieldLoads(assets);

    // A prefab the source lacks is named by its file in the source.
    World world;
    world.GetLog().SetEcho(false);
    EXPECT_FALSE(InstantiatePrefab(world, "Nest", nullptr, Vec3(0), assets));
    ASSERT_EQ(world.GetLog().Lines().size(), 1u);
    EXPECT_NE(world.GetLog().Lines()[0].text.find("no prefab named \"Nest\" (prefabs/Nest.json)"),
              std::string::npos)
        << world.GetLog().Lines()[0].text;
}

TEST(SceneAssetSource, LowMemoryDropsThePrefabsReadSoThatTheyAreReadAgain) {
    auto files = std::make_shared<MemoryAssets>();
    for (const auto& [name, text] : kFiles) files->Set(name, text);
    Assets assets(files);
    World world;
    GameLoop loop(world, false, assets);
    auto firstChild = [&] {
        GameObject* egg = InstantiatePrefab(world, "Egg", nullptr, Vec3(0), assets);
        return egg && egg->ChildCount() ? egg->Child(0)->Name() : std::string("none");
    };
    EXPECT_EQ(firstChild(), "Shell");
    files->Set("prefabs/Egg.json", R"({"children": [{"name": "Yolk"}]})");
    EXPECT_EQ(firstChild(), "Shell");  // read once and kept
    loop.LowMemory();
    EXPECT_EQ(firstChild(), "Yolk");
}

#if HATCHWAY_HAS_WINDOW
// As on a phone, where the files are inside the package and cannot be listed: the scenes are
// found through the package's index.
TEST(SceneAssetSource, SdlStreamsReadTheAssetsAndTheIndexListsThem) {
    namespace fs = std::filesystem;
    const fs::path root = test::TestFolder();
    for (const auto& [name, text] : kFiles) {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name) << text;
    }
    std::ofstream(root / "files.txt") << "layers.json\nmaterials.json\nprefabs/Egg.json\r\n"
                                         "scenes/field.json\nscenes/notes.txt\n";
    auto source = MakeSdlAssetSource(root.string() + "/");
    EXPECT_EQ(source->List("scenes"), (std::vector<std::string>{"field.json", "notes.txt"}));
    EXPECT_EQ(source->List("prefabs"), std::vector<std::string>{"Egg.json"});
    EXPECT_TRUE(source->Exists("prefabs/Egg.json"));
    EXPECT_FALSE(source->Exists("prefabs/Nest.json"));
    std::string bytes;
    EXPECT_EQ(source->Read("materials.json", 10, bytes), "the file is larger than 10 bytes");
    EXPECT_TRUE(bytes.empty());
    EXPECT_NE(source->Read("prefabs/Nest.json", 100, bytes), "");
    Assets assets(source);
    ExpectFieldLoads(assets);
}
#endif

}  // namespace
}  // namespace hw
