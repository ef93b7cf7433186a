// Level 1 played as a player would, by the real program. Steered well, the run ends in phase two
// with the goal met, and the rest of the winning script carries the birds to the truck and pays
// the house; left alone, the run ends in game over; with nobody at the joystick in phase two the
// level waits for ever, neither won nor lost.
#include <gtest/gtest.h>

#include <string>

#include "GameConstants.h"
#include "tests/ProgramRun.h"

namespace hw::test {
namespace {

const std::string kAssets = std::string(HATCHWAY_SOURCE_DIR) + "/assets";

// The dump after a headless run of level 1 for `frames` frames, with the input script if one
// is given; an object the dump lacks reads as null.
struct Played {
    nlohmann::json dump;
    nlohmann::json operator[](const std::string& path) const {
        const nlohmann::json* o = dump.is_object() ? FindObject(dump, path) : nullptr;
        return o ? *o : nlohmann::json();
    }
};

Played PlayLevel1(const std::string& input, int frames) {
    std::string arguments = "--headless --store :memory: --scene " +
                            std::to_string(BuildIndex::kFirstLevel) + " --dump --frames " +
                            std::to_string(frames);
    if (!input.empty()) arguments += " --input " + kAssets + "/input/" + input;
    const std::optional<nlohmann::json> dump =
        DumpOf(RunProgram(arguments, ProgramSetup().Assets(kAssets)));
    return {dump ? *dump : nlohmann::json()};
}

TEST(FlockLevelOne, SteeredWellTheRunGoesOnToPhaseTwo) {
    const Played won = PlayLevel1("level1_win.txt", 960);  // 15 s of run and a second more
    const nlohmann::json manager = won["/GameManager"]["components"]["GameManager"];
    ASSERT_TRUE(manager.is_object());
    EXPECT_LE(manager["levelGoalAmount"].get<int>(), 0);
    EXPECT_EQ(manager["levelPhase"], 1);
    EXPECT_EQ(manager["phase2"], true);
    EXPECT_EQ(won["/Canvas/GameOverPanel"]["active"], false);
}

TEST(FlockLevelOne, WithoutInputTheRunEndsInGameOver) {
    const Played lost = PlayLevel1("", 960);
    const nlohmann::json manager = lost["/GameManager"]["components"]["GameManager"];
    ASSERT_TRUE(manager.is_object());
    EXPECT_GT(manager["levelGoalAmount"].get<int>(), 0);
    EXPECT_EQ(manager["levelPhase"], 1);
    EXPECT_EQ(manager["phase2"], false);
    EXPECT_EQ(lost["/Canvas/GameOverPanel"]["active"], true);
}

TEST(LevelOne, TheWinningScriptWinsItFromTheFirstEggToTheHouse) {
    const Played won = PlayLevel1("level1_win.txt", 2760);  // 46 s
    ASSERT_TRUE(won["/Truck"].is_object());
    EXPECT_FLOAT_EQ(won["/Truck"]["position"][2].get<float>(), 156) << "the truck has gone";
    EXPECT_EQ(won["/Truck"]["children"], 5) << "with its three birds";
    EXPECT_EQ(won["/CashStack"]["children"], 15) << "its cash all sent to the stack";
    const nlohmann::json house = won["/HouseTrigger"]["components"]["HouseTriggerScript"];
    EXPECT_EQ(house["cashAmount"], 0);
    EXPECT_EQ(house["winnerCalled"], true);
    EXPECT_EQ(won["/House"]["active"], true);
    // 15 cash items picked up, 10 paid into the house.
    EXPECT_EQ(won["/GameManager"]["components"]["GameManager"]["coins"], 5);
    EXPECT_EQ(won["/Canvas/WinPanel"]["active"], true);
    EXPECT_EQ(won["/Canvas/GameOverPanel"]["active"], false);
    EXPECT_EQ(won["/Phase2/Carrier/WinCrown"]["active"], true);
}

TEST(LevelOne, WithNobodyAtTheJoystickPhaseTwoWaitsNeitherWonNorLost) {
    const Played waiting = PlayLevel1("level1_run.txt", 2760);
    EXPECT_EQ(waiting["/GameManager"]["components"]["GameManager"]["phase2"], true);
    EXPECT_FLOAT_EQ(waiting["/Truck"]["position"][2].get<float>(), 106) << "the truck waits";
    EXPECT_EQ(waiting["/Truck"]["children"], 2);
    EXPECT_EQ(waiting["/HouseTrigger"]["active"], false);
    EXPECT_EQ(waiting["/Canvas/WinPanel"]["active"], false);
    EXPECT_EQ(waiting["/Canvas/GameOverPanel"]["active"], false);
}

}  // namespace
}  // namespace hw::test
