// The soak: the bot plays levels picked at random many times in a row in one game, and a restless
// player's moments come in between: pauses, restarts, the game sent away and back, trips to the
// menu and the level-select screen. Run under the sanitizers (the asan-ubsan preset) it shows
// that nothing is used after it is freed and that nothing leaks. Each round ends on the
// level-select screen and prints the resident memory and the heap in use there, which
// bench/soak.sh compares over a thousand rounds. The stored settings are an SQLite file, as on
// the phone. HATCHWAY_SOAK_ROUNDS sets the rounds.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "GameConstants.h"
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

#ifdef __SANITIZE_ADDRESS__
// The address checker's allocator keeps its own books; this reads them.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

// The bytes the program holds of the heap.
long HeapKb() {
#ifdef __SANITIZE_ADDRESS__
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
#endif
}

// The game as the bot plays it: the shipped scenes, physics and an SQLite store in a folder of
// the test's own.
class Soak : public ::testing::Test {
  protected:
    Soak() : folder(::testing::TempDir() + "soak-" + std::to_string(getpid())) {
        world.GetLog().SetEcho(false);
        world.GetRandom().Seed(3);
        InstallPhysics(world);
        world.SetStore(OpenSqliteStore(folder + "/settings.db", world.GetLog()));
        SceneErrors errors;
        RegisterScenes(world, Assets::Of(world), errors);
        EXPECT_TRUE(errors.empty()) << errors.front().Format();
        auto owned = std::make_unique<AutoplayBot>(world, AutoplayBot::Strategy::win);
        bot = owned.get();
        world.SetInputSource(std::move(owned));
        for (const auto& [index, scene] : world.Scenes())
            (index >= BuildIndex::kFirstLevel ? levels : others).push_back(index);
    }
    ~Soak() override {
        world.SetStore(std::make_unique<MemoryStore>());  // the file closes
        std::filesystem::remove_all(folder);
    }
    void ExpectNoErrors() {
        for (const LogLine& line : world.GetLog().Lines())
            EXPECT_NE(line.level, LogLevel::Error) << line.text;
    }

    const std::string folder;
    World world;
    AutoplayBot* bot = nullptr;
    std::vector<int> levels, others;  // the levels; the start scene, the menu and so on
};

TEST_F(Soak, LevelsInARowWithPausesRestartsFocusLossesAndSceneChanges) {
    const char* env = std::getenv("HATCHWAY_SOAK_ROUNDS");
    const int rounds = env ? std::atoi(env) : 8;
    ASSERT_FALSE(levels.empty());
    GameLoop loop(world, true);
    std::vector<long> heap;  // kB in use after each round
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
        bot->StartLevel();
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
                bot->StartLevel();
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
        // Back on the level-select screen, as after every level a player finishes.
        world.LoadScene(BuildIndex::kLevelSelect);
        for (int f = 0; f < 10; ++f) tick(true);
        heap.push_back(HeapKb());
        std::printf("soak: round %d scene %d frames %lld resident %ld kB heap %ld kB\n", round,
                    scene, static_cast<long long>(world.Time().FrameCount()), ResidentKb(),
                    heap.back());
    }
    ExpectNoErrors();
}

// Memory that a level leaves behind adds up over a long play: every level is played for a while,
// once to fill what is kept between levels (prefabs read, shared files), then twice more, each
// pass ending on the level-select screen. The heap in use there stays where it was after the
// first pass: a growth of a few kilobytes a level (what each sound played once left) shows over
// the twenty levels.
TEST_F(Soak, TheHeapStaysFlatOverLevelsPlayedAgain) {
    ASSERT_FALSE(levels.empty());
    GameLoop loop(world, true);
    int64_t passes = 0;
    std::vector<long> heap;  // kB in use after each pass
    for (int pass = 0; pass < 3; ++pass) {
        for (const int level : levels) {
            ASSERT_TRUE(world.LoadSceneNow(level));
            bot->StartLevel();
            for (int f = 0; f < 900 && !world.QuitRequested(); ++f)
                loop.Tick(HeadlessFrameEnd(++passes), true);
        }
        world.LoadScene(BuildIndex::kLevelSelect);
        for (int f = 0; f < 10; ++f) loop.Tick(HeadlessFrameEnd(++passes), true);
        heap.push_back(HeapKb());
    }
    EXPECT_LE(heap.back() - heap.front(), 16)
        << "heap after each pass: " << heap[0] << ", " << heap[1] << ", " << heap[2] << " kB";
    ExpectNoErrors();
}

}  // namespace
}  // namespace hw
