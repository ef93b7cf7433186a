// The dump of the live scene, in process and from `hatchway --headless --scene N --dump`.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneWriter.h"
#include "tests/ProgramRun.h"
#include "tests/SceneTestSupport.h"
#include "tests/SceneTestTypes.h"

namespace hw::test {
namespace {

// Half of what the dump must get right here is what it leaves out: one child is destroyed just
// before the dump, with no frame in between to remove it.
TEST(SceneDump, ShowsTheLiveSceneAfterSomeFrames) {
    Assets assets(FixtureDir("scene"));
    SceneErrors errors;
    World world;
    ASSERT_TRUE(LoadSceneText(world, R"({"objects": [
      {"name": "Group", "tag": "Player", "position": [5, 0, 0], "children": [
        {"name": "Runner", "components": {"TestMover": {"speed": 3}}},
        {"name": "Egg", "active": false}, {"name": "Egg"}
      ]}
    ]})",
                              "test.json", assets, errors))
        << Lines(errors);
    for (int i = 0; i < 30; ++i) world.Frame(16667);
    // Children count from 0, so this is the second Egg, the active one. The inactive Egg at index
    // 1 stays.
    world.Destroy(*world.FindByName("Group")->Child(2));  // not yet removed: left out

    const nlohmann::json dump = DumpWorld(world);
    EXPECT_EQ(dump["frame"], 30);
    // Group, Runner and the inactive Egg. Being inactive does not keep an object out of the dump,
    // being destroyed does.
    ASSERT_EQ(dump["objects"].size(), 3u);
    const auto* runner = FindObject(dump, "/Group/Runner");
    ASSERT_NE(runner, nullptr);
    // The dumped position is the one in the world: Runner gives none of its own, so the 5 is
    // Group's. The expected z comes from the world's clock and not from a count of frames, so it
    // holds for other frame lengths too.
    EXPECT_TRUE(NearlyEqual((*runner)["position"], {5, 0, 3 * world.Time().NowSeconds()}));
    EXPECT_EQ((*runner)["components"]["TestMover"]["speed"], 3.0);
    EXPECT_EQ((*runner)["tag"], "Untagged");
    const auto* group = FindObject(dump, "/Group");
    EXPECT_EQ((*group)["tag"], "Player");
    // Still 3, though only two children are dumped: the destroyed Egg remains a child until it is
    // removed.
    EXPECT_EQ((*group)["children"], 3);
    const auto* egg = FindObject(dump, "/Group/Egg");
    ASSERT_NE(egg, nullptr);
    // Both Eggs could answer to this path, and being inactive shows that the right one was kept.
    EXPECT_EQ((*egg)["active"], false);
    EXPECT_EQ((*egg)["activeInHierarchy"], false);
}

TEST(SceneDump, ProgramPrintsTheDumpAndLintsFiles) {
    const ProgramSetup fixture = ProgramSetup().Assets(FixtureDir("scene"));
    const ProgramRun run =
        RunProgram("--headless --store :memory: --scene 0 --frames 3 --dump", fixture);
    const std::optional<nlohmann::json> dump = DumpOf(run);
    ASSERT_TRUE(dump) << run.output;
    EXPECT_EQ((*dump)["scene"], 0);
    EXPECT_EQ((*dump)["frame"], 3);
    // The index picks among siblings of the same name and counts from 0, so this is the third
    // Block.
    const auto* block = FindObject(*dump, "/Rows/Block[2]");
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(NearlyEqual((*block)["position"], {2, 0, 4}));
    EXPECT_EQ((*block)["components"]["MeshRenderer"]["material"], "red");
    EXPECT_EQ((*block)["components"]["Outline"]["enabled"], false);

    // The setup is copied before errors are collected, so the lint runs below still use the
    // fixture as it was.
    const ProgramRun missing = RunProgram("--headless --store :memory: --scene 7 --frames 1",
                                          ProgramSetup(fixture).CollectErrors());
    // A scene that cannot be found ends the program with 1, unlike a bad option, which ends it
    // with 2.
    EXPECT_EQ(missing.ExitCode(), 1);
    EXPECT_NE(missing.output.find("no scene with build index 7"), std::string::npos)
        << missing.output;

    const ProgramRun clean =
        RunProgram("lint " + FixtureDir("scene") + "/scenes/start.json", fixture);
    EXPECT_EQ(clean.output, "");
    EXPECT_TRUE(clean.Succeeded());
    // The file lies in another folder than the assets in use, and the finding names it from
    // "scenes/" on, without the folder above.
    const ProgramRun findings =
        RunProgram("lint " + FixtureDir("scene_index") + "/scenes/c.json", fixture);
    EXPECT_EQ(findings.output, "scenes/c.json: buildIndex: missing build index\n");
    EXPECT_EQ(findings.ExitCode(), 1);
}

}  // namespace
}  // namespace hw::test
