// The first level's scene file: it keeps the game's conventions and its run plays out.
#include <gtest/gtest.h>

#include <string>

#include "GameFixtures.h"
#include "Scripts/GameManager.h"
#include "Scripts/PlayerMovementScript.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Lint.h"
#include "engine/scene/SceneLoader.h"
#include "tests/ProgramRun.h"
#include "tests/SceneTestSupport.h"

namespace {

// All three tests read this one tree: the linter, the world built in the test and the separately
// run program.
const std::string kAssets = std::string(HATCHWAY_SOURCE_DIR) + "/assets";

TEST(Level1Scene, PassesTheLinter) {
    hw::Assets assets(kAssets);
    // Comparing the joined findings with an empty text makes a failure print each of them.
    EXPECT_EQ(hw::test::Lines(hw::LintSceneFile(kAssets + "/scenes/level1.json", assets)), "");
}

TEST(Level1Scene, RunGoesToTheEndMarkerInTheLevelTime) {
    hw::World world;
    hw::InstallPhysics(world);
    hw::Assets assets(kAssets);
    hw::SceneErrors errors;
    // Loading problems are collected in the list, so the check below stops the test with their
    // text before any scene is entered.
    hw::RegisterScenes(world, assets, errors);
    ASSERT_TRUE(errors.empty()) << hw::test::Lines(errors);
    ASSERT_TRUE(world.LoadSceneNow(BuildIndex::kFirstLevel));

    hw::GameObject* group = world.FindWithTag("Player");
    ASSERT_NE(group, nullptr);
    const auto* runner = group->Get<PlayerMovementScript>();
    const auto* manager = world.FindByName("GameManager")->Get<GameManager>();
    ASSERT_TRUE(runner && runner->endPos && manager);
    // Both ends are read before any frame runs, since the group's own position changes as it moves
    // and the midpoint check still needs the start.
    const float startZ = group->Position().z;
    const float endZ = runner->endPos->Position().z;
    ASSERT_LT(startZ, endZ);

    // Half the time must cover half the way, so the pace has to be even: from 0 to 100 the group
    // would stand at 50, give or take 0.01.
    gametest::RunSeconds(world, runner->levelTime / 2);
    EXPECT_EQ(manager->levelPhase, 0);
    EXPECT_NEAR(group->Position().z, (startZ + endZ) / 2, 0.01);
    // The second half completes the level time. The phase must have moved on, and the exact
    // comparison demands that the group ends on the marker, neither short of it nor past it.
    gametest::RunSeconds(world, runner->levelTime / 2);
    EXPECT_EQ(manager->levelPhase, 1);
    EXPECT_EQ(group->Position().z, endZ);

    // Level 1 shows the variant at index 2.
    const hw::GameObject* variants = world.FindByName("Variants");
    ASSERT_NE(variants, nullptr);
    for (int i = 0; i < variants->ChildCount(); ++i)
        EXPECT_EQ(variants->Child(i)->ActiveSelf(), i == 2) << "variant " << i;
}

TEST(Level1Scene, DumpOfAHeadlessRunShowsTheSteeredRunEnded) {
    // 15 s of run and one frame more, with a drag to the right early on.
    const hw::test::ProgramRun run = hw::test::RunProgram(
        "--headless --store :memory: --scene " + std::to_string(BuildIndex::kFirstLevel) +
            " --frames 901 --dump --input " + hw::test::FixtureDir("level1") + "/steer.txt",
        hw::test::ProgramSetup().Assets(kAssets));
    // The result is empty when no dump could be read, and the program's output then explains the
    // failure.
    const std::optional<nlohmann::json> dump = hw::test::DumpOf(run);
    ASSERT_TRUE(dump) << run.output;
    const auto* end = hw::test::FindObject(*dump, "/EndPos");
    const auto* manager = hw::test::FindObject(*dump, "/GameManager");
    const auto* player = hw::test::FindObject(*dump, "/Player");
    ASSERT_TRUE(end && manager && player);
    EXPECT_EQ((*manager)["components"]["GameManager"]["levelPhase"], 1);
    // Index 2 is z and index 0 is x. Steering sideways must not change where the run ends.
    EXPECT_EQ((*player)["position"][2].get<float>(), (*end)["position"][2].get<float>());
    EXPECT_GT((*player)["position"][0].get<float>(), 0.5f) << "the drag steered it right";
}

}  // namespace
