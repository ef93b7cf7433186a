// Level 1 played as a player would, by the real program: steered well it ends in phase two with
// the goal met; left alone it ends in game over.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace {

#ifdef HATCHWAY_BINARY
const std::string kAssets = std::string(HATCHWAY_SOURCE_DIR) + "/assets";

// The GameManager's fields and the game-over panel's state in the dump after a headless run of
// level 1 (15 s of run and a second more), with the input script if one is given.
struct Outcome {
    nlohmann::json manager;
    bool gameOverShown = false;
};

Outcome PlayLevel1(const std::string& input) {
    std::string command = "HATCHWAY_ASSETS=" + kAssets + " " + HATCHWAY_BINARY +
                          " --headless --store :memory: --scene 3 --frames 960 --dump";
    if (!input.empty()) command += " --input " + kAssets + "/input/" + input;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    Outcome outcome;
    if (!pipe) return outcome;
    std::string out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    if (pclose(pipe) != 0) return outcome;
    const nlohmann::json dump = nlohmann::json::parse(out);
    for (const auto& o : dump["objects"]) {
        if (o["path"] == "/GameManager") outcome.manager = o["components"]["GameManager"];
        if (o["path"] == "/Canvas/GameOverPanel") outcome.gameOverShown = o["active"];
    }
    return outcome;
}

TEST(FlockLevelOne, SteeredWellTheRunGoesOnToPhaseTwo) {
    const Outcome won = PlayLevel1("level1_win.txt");
    ASSERT_TRUE(won.manager.is_object());
    EXPECT_LE(won.manager["levelGoalAmount"].get<int>(), 0);
    EXPECT_EQ(won.manager["levelPhase"], 1);
    EXPECT_EQ(won.manager["phase2"], true);
    EXPECT_FALSE(won.gameOverShown);
}

TEST(FlockLevelOne, WithoutInputTheRunEndsInGameOver) {
    const Outcome lost = PlayLevel1("");
    ASSERT_TRUE(lost.manager.is_object());
    EXPECT_GT(lost.manager["levelGoalAmount"].get<int>(), 0);
    EXPECT_EQ(lost.manager["levelPhase"], 1);
    EXPECT_EQ(lost.manager["phase2"], false);
    EXPECT_TRUE(lost.gameOverShown);
}
#endif

}  // namespace
