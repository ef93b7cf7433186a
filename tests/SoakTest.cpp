// The soak: the bot plays levels picked at random many times in a row in one game, and a restless
// player's moments come in between: pauses, restarts, the game sent away and back, trips to the
// menu and the level-select screen. Run under the sanitizers (the asan-ubsan preset) it shows
// that nothing is used after it is freed and that nothing leaks; each round prints the resident
// memory, which bench/soak.sh compares over many rounds. HATCHWAY_SOAK_ROUNDS sets the rounds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>

#include "app/GameLoop.h"
#include "app/Runner.h"
#include "bot/AutoplayBot.h"
#include "engine/core/Store.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneLoader.h"

namespace hw {
namespace {

long ResidentKb() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST(Soak, LevelsInARowWithPausesRestartsFocusLossesAndSceneChanges) {
    const char* env = std::getenv("HATCHWAY_SOAK_ROUNDS");
    const int rounds = env ? std::atoi(env) : 8;
    World world;
    world.GetLog().SetEcho(false);
    world.GetRandom().Seed(3);
    InstallPhysics(world);
    world.SetStore(std::make_unique<MemoryStore>());
    SceneErrors errors;
    RegisterScenes(world, Assets::Of(world), errors);
    ASSERT_TRUE(errors.empty()) << errors.front().Format();
    auto owned = std::make_unique<AutoplayBot>(world, AutoplayBot::Strategy::win);
    AutoplayBot& bot = *owned;
    world.SetInputSource(std::move(owned));
    std::vector<int> levels, others;  // the levels; the start scene, the menu and so on
    for (const auto& [index, scene] : world.Scenes())
        (index >= 3 ? levels : others).push_back(index);
    ASSERT_FALSE(levels.empty());

    GameLoop loop(world, true);
    std::mt19937 random(11);
    const auto chance = [&](int perMille) {
        return std::uniform_int_distribution<int>(0, 999)(random) < perMille;
    };
    int64_t passes = 0;
    const auto tick = [&](bool inFront) { loop.Tick(HeadlessFrameEnd(++passes), inFront); };
    for (int round = 0; round < rounds; ++round) {
        const int scene =
            levels[std::uniform_int_distribution<size_t>(0, levels.size() - 1)(random)];
        ASSERT_TRUE(world.LoadSceneNow(scene)) << "scene " << scene;
        bot.StartLevel();
        const int frames = std::uniform_int_distribution<int>(600, 4800)(random);
        for (int f = 0; f < frames && !world.QuitRequested(); ++f) {
            if (chance(2)) {  // sent away and back: the level pauses itself, then play goes on
                for (int away = std::uniform_int_distribution<int>(1, 60)(random); away > 0; --away)
                    tick(false);
                world.Time().SetTimeScale(1);
            }
            if (chance(2)) {  // paused a while, as the pause button does
                world.Time().SetTimeScale(0);
                for (int still = std::uniform_int_distribution<int>(1, 60)(random); still > 0;
                     --still)
                    tick(true);
                world.Time().SetTimeScale(1);
            }
            if (chance(1)) {  // restarted
                world.LoadScene(world.ActiveSceneIndex());
                tick(true);
                bot.StartLevel();
                continue;
            }
            if (!others.empty() && chance(1)) {  // a trip to the menu, then back to a level
                world.LoadScene(
                    others[std::uniform_int_distribution<size_t>(0, others.size() - 1)(random)]);
                for (int there = std::uniform_int_distribution<int>(1, 120)(random); there > 0;
                     --there)
                    tick(true);
                break;
            }
            tick(true);
        }
        std::printf("soak: round %d scene %d frames %lld resident %ld kB\n", round, scene,
                    static_cast<long long>(world.Time().FrameCount()), ResidentKb());
    }
    for (const LogLine& line : world.GetLog().Lines())
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace hw
