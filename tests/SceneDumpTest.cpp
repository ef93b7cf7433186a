// The dump of the live scene, in process and from `hatchway --headless --scene N --dump`.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneWriter.h"
#include "tests/SceneTestSupport.h"
#include "tests/SceneTestTypes.h"

namespace hw::test {
namespace {

const nlohmann::json* FindPath(const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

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
    world.Destroy(*world.FindByName("Group")->Child(2));  // not yet removed: left out

    const nlohmann::json dump = DumpWorld(world);
    EXPECT_EQ(dump["frame"], 30);
    ASSERT_EQ(dump["objects"].size(), 3u);
    const auto* runner = FindPath(dump, "/Group/Runner");
    ASSERT_NE(runner, nullptr);
    EXPECT_TRUE(NearlyEqual((*runner)["position"], {5, 0, 3 * world.Time().NowSeconds()}));
    EXPECT_EQ((*runner)["components"]["TestMover"]["speed"], 3.0);
    EXPECT_EQ((*runner)["tag"], "Untagged");
    const auto* group = FindPath(dump, "/Group");
    EXPECT_EQ((*group)["tag"], "Player");
    EXPECT_EQ((*group)["children"], 3);
    const auto* egg = FindPath(dump, "/Group/Egg");
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ((*egg)["active"], false);
    EXPECT_EQ((*egg)["activeInHierarchy"], false);
}

#ifdef HATCHWAY_BINARY
std::string RunProgram(const std::string& arguments, int& status) {
    const std::string command = "HATCHWAY_ASSETS=" + FixtureDir("scene") + " " + HATCHWAY_BINARY +
                                " " + arguments + " 2>/dev/null";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    status = pclose(pipe);
    return out;
}

TEST(SceneDump, ProgramPrintsTheDumpAndLintsFiles) {
    int status = -1;
    const std::string out =
        RunProgram("--headless --store :memory: --scene 0 --frames 3 --dump", status);
    ASSERT_EQ(status, 0) << out;
    const auto dump = nlohmann::json::parse(out);
    EXPECT_EQ(dump["scene"], 0);
    EXPECT_EQ(dump["frame"], 3);
    const auto* block = FindPath(dump, "/Rows/Block[2]");
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(NearlyEqual((*block)["position"], {2, 0, 4}));
    EXPECT_EQ((*block)["components"]["MeshRenderer"]["material"], "red");
    EXPECT_EQ((*block)["components"]["Outline"]["enabled"], false);

    RunProgram("--headless --store :memory: --scene 7 --frames 1", status);
    EXPECT_NE(status, 0);

    EXPECT_EQ(RunProgram("lint " + FixtureDir("scene") + "/scenes/start.json", status), "");
    EXPECT_EQ(status, 0);
    const std::string findings =
        RunProgram("lint " + FixtureDir("scene_index") + "/scenes/c.json", status);
    EXPECT_EQ(findings, "scenes/c.json: buildIndex: missing build index\n");
    EXPECT_EQ(WEXITSTATUS(status), 1);
}
#endif

}  // namespace
}  // namespace hw::test
