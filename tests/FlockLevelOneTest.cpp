// Level 1 played as a player would, by the real program: steered well it ends in phase two with
// the goal met; left alone it ends in game over.
#include <gtest/gtest.h>

#include <string>

#include "tests/ProgramRun.h"

namespace hw::test {
namespace {

const std::string kAssets = std::string(HATCHWAY_SOURCE_DIR) + "/assets";

// The GameManager's fields and the game-over panel's state in the dump after a headless run of
// level 1 (15 s of run and a second more), with the input script if one is given; each is empty
// when the dump lacks it.
struct Outcome {
    nlohmann::json manager;
    std::optional<bool> gameOverShown;
};

Outcome PlayLevel1(const std::string& input) {
    std::string arguments = "--headless --store :memory: --scene 3 --frames 960 --dump";
    if (!input.empty()) arguments += " --input " + kAssets + "/input/" + input;
    Outcome outcome;
    const std::optional<nlohmann::json> dump =
        DumpOf(RunProgram(arguments, ProgramSetup().Assets(kAssets)));
    if (!dump) return outcome;
    if (const auto* manager = FindObject(*dump, "/GameManager"))
        outcome.manager = (*manager)["components"]["GameManager"];
    if (const auto* panel = FindObject(*dump, "/Canvas/GameOverPanel"))
        outcome.gameOverShown = (*panel)["active"];
    return outcome;
}

TEST(FlockLevelOne, SteeredWellTheRunGoesOnToPhaseTwo) {
    const Outcome won = PlayLevel1("level1_win.txt");
    ASSERT_TRUE(won.manager.is_object());
    EXPECT_LE(won.manager["levelGoalAmount"].get<int>(), 0);
    EXPECT_EQ(won.manager["levelPhase"], 1);
    EXPECT_EQ(won.manager["phase2"], true);
    EXPECT_EQ(won.gameOverShown, false);
}

TEST(FlockLevelOne, WithoutInputTheRunEndsInGameOver) {
    const Outcome lost = PlayLevel1("");
    ASSERT_TRUE(lost.manager.is_object());
    EXPECT_GT(lost.manager["levelGoalAmount"].get<int>(), 0);
    EXPECT_EQ(lost.manager["levelPhase"], 1);
    EXPECT_EQ(lost.manager["phase2"], false);
    EXPECT_EQ(lost.gameOverShown, true);
}

}  // namespace
}  // namespace hw::test
