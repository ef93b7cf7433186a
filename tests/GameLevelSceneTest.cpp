// The first level's scene file: it keeps the game's conventions and its run plays out.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "GameFixtures.h"
#include "Scripts/GameManager.h"
#include "Scripts/PlayerMovementScript.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Lint.h"
#include "engine/scene/SceneLoader.h"
#include "tests/SceneTestSupport.h"

namespace {

const std::string kAssets = std::string(HATCHWAY_SOURCE_DIR) + "/assets";
constexpr int kLevel1 = 3;

TEST(Level1Scene, PassesTheLinter) {
    hw::Assets assets(kAssets);
    EXPECT_EQ(hw::test::Lines(hw::LintSceneFile(kAssets + "/scenes/level1.json", assets)), "");
}

TEST(Level1Scene, RunGoesToTheEndMarkerInTheLevelTime) {
    hw::World world;
    hw::InstallPhysics(world);
    hw::Assets assets(kAssets);
    hw::SceneErrors errors;
    hw::RegisterScenes(world, assets, errors);
    ASSERT_TRUE(errors.empty()) << hw::test::Lines(errors);
    ASSERT_TRUE(world.LoadSceneNow(kLevel1));

    hw::GameObject* group = world.FindWithTag("Player");
    ASSERT_NE(group, nullptr);
    const auto* runner = group->Get<PlayerMovementScript>();
    const auto* manager = world.FindByName("GameManager")->Get<GameManager>();
    ASSERT_TRUE(runner && runner->endPos && manager);
    const float startZ = group->Position().z;
    const float endZ = runner->endPos->Position().z;
    ASSERT_LT(startZ, endZ);

    gametest::RunSeconds(world, runner->levelTime / 2);
    EXPECT_EQ(manager->levelPhase, 0);
    EXPECT_NEAR(group->Position().z, (startZ + endZ) / 2, 0.01);
    gametest::RunSeconds(world, runner->levelTime / 2);
    EXPECT_EQ(manager->levelPhase, 1);
    EXPECT_EQ(group->Position().z, endZ);

    // Level 1 shows the variant at index 2.
    const hw::GameObject* variants = world.FindByName("Variants");
    ASSERT_NE(variants, nullptr);
    for (int i = 0; i < variants->ChildCount(); ++i)
        EXPECT_EQ(variants->Child(i)->ActiveSelf(), i == 2) << "variant " << i;
}

#ifdef HATCHWAY_BINARY
TEST(Level1Scene, DumpOfAHeadlessRunShowsTheSteeredRunEnded) {
    // 15 s of run and one frame more, with a drag to the right early on.
    const std::string command =
        std::string("HATCHWAY_ASSETS=") + kAssets + " " + HATCHWAY_BINARY +
        " --headless --store :memory: --scene 3 --frames 901 --dump --input " +
        hw::test::FixtureDir("level1") + "/steer.txt 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ASSERT_EQ(pclose(pipe), 0) << out;
    const auto dump = nlohmann::json::parse(out);
    float endZ = 0;
    for (const auto& o : dump["objects"])
        if (o["path"] == "/EndPos") endZ = o["position"][2];
    bool sawPlayer = false;
    for (const auto& o : dump["objects"]) {
        if (o["path"] == "/GameManager") {
            EXPECT_EQ(o["components"]["GameManager"]["levelPhase"], 1);
        }
        if (o["path"] == "/Player") {
            sawPlayer = true;
            EXPECT_EQ(o["position"][2].get<float>(), endZ);
            EXPECT_GT(o["position"][0].get<float>(), 0.5f) << "the drag steered it right";
        }
    }
    EXPECT_TRUE(sawPlayer);
}
#endif

}  // namespace
