#include "app/Autoplay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "GameConstants.h"
#include "app/Runner.h"
#include "bot/AutoplayBot.h"
#include "bot/LevelOutcome.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"

namespace hw {

namespace {

// A level the bot has not decided within this much game time has no outcome.
constexpr double kLevelTimeLimit = 240;

struct LevelReport {
    int level = 0;
    LevelOutcome outcome = LevelOutcome::none;
    int eggs = 0;
    int delivered = 0;
    int coinsBefore = 0, coinsAfter = 0;
    double gameSeconds = 0, wallSeconds = 0;
};

LevelReport PlayLevel(World& world, AutoplayBot& bot, int level) {
    using Clock = std::chrono::steady_clock;
    LevelReport r;
    r.level = level;
    r.coinsBefore = world.GetStore().GetInt("Coins");
    const auto start = Clock::now();
    const Micros gameStart = world.Time().Now();
    if (!world.LoadSceneNow(BuildIndex::OfLevel(level))) return r;
    bot.StartLevel();
    int delivered = 0;
    while (!world.QuitRequested() && ToSeconds(world.Time().Now() - gameStart) < kLevelTimeLimit) {
        RunHeadlessFrames(world, 1);
        delivered = std::max(delivered, BirdsOnTruck(world));
        if ((r.outcome = ShownOutcome(world)) != LevelOutcome::none) break;
    }
    r.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.gameSeconds = ToSeconds(world.Time().Now() - gameStart);
    r.eggs = bot.MostMembers();
    r.delivered = delivered;
    r.coinsAfter = world.GetStore().GetInt("Coins");
    return r;
}

// The replay line of a recording names the level's scene.
Options RecordingOptions(const Options& options) {
    Options o = options;
    // A level out of range is refused once the scenes are known; until then it names no scene.
    if (o.autoplayLevels.size() == 1 && o.autoplayLevels[0] >= 1 &&
        o.autoplayLevels[0] <= BuildIndex::kLevelCount)
        o.scene = BuildIndex::OfLevel(o.autoplayLevels[0]);
    return o;
}

}  // namespace

int RunAutoplay(const Options& options) {
    World world;
    world.GetLog().SetEcho(false);
    const auto strategy =
        options.autoplayLose ? AutoplayBot::Strategy::lose : AutoplayBot::Strategy::win;
    auto owned = std::make_unique<AutoplayBot>(world, strategy);
    AutoplayBot& bot = *owned;
    SceneErrors errors;
    RegisterScenes(world, Assets::Of(world), errors);
    for (const auto& e : errors) std::fprintf(stderr, "hatchway: %s\n", e.Format().c_str());
    // The level numbers are checked before anything uses them.
    std::vector<int> shipped;  // the levels there are
    for (const auto& [index, scene] : world.Scenes())
        if (index >= BuildIndex::kFirstLevel) shipped.push_back(BuildIndex::LevelOf(index));
    for (const int level : options.autoplayLevels)
        if (std::find(shipped.begin(), shipped.end(), level) == shipped.end()) {
            if (shipped.empty())
                std::fprintf(stderr, "hatchway: there are no levels to play\n");
            else
                std::fprintf(stderr, "hatchway: autoplay plays levels %d to %d, got %d\n%s",
                             shipped.front(), shipped.back(), level, AutoplayUsageText());
            return 2;
        }
    const std::vector<int>& levels =
        options.autoplayLevels.empty() ? shipped : options.autoplayLevels;
    // Recorded, one level replays headless to the same end (it starts in that level's scene).
    OutputFiles files;
    if (!SetUpWorld(world, files, RecordingOptions(options), std::move(owned),
                    StoreByDefault::memory))
        return 1;
    const LevelOutcome wanted = options.autoplayLose ? LevelOutcome::lost : LevelOutcome::won;
    std::printf("%-6s %-11s %5s %9s %12s %9s %9s %8s\n", "level", "outcome", "eggs", "delivered",
                "coins", "game s", "wall ms", "speed");
    int asMeant = 0;
    double game = 0, wall = 0;
    for (int level : levels) {
        const LevelReport r = PlayLevel(world, bot, level);
        asMeant += r.outcome == wanted;
        game += r.gameSeconds;
        wall += r.wallSeconds;
        std::printf("%-6d %-11s %5d %9d %5d -> %-4d %9.2f %9.1f %7.0fx\n", r.level,
                    LevelOutcomeName(r.outcome), r.eggs, r.delivered, r.coinsBefore, r.coinsAfter,
                    r.gameSeconds, r.wallSeconds * 1000,
                    r.wallSeconds > 0 ? r.gameSeconds / r.wallSeconds : 0.0);
    }
    std::printf("%d of %zu levels %s; %.1f s of game in %.0f ms (%.0fx real time)\n", asMeant,
                levels.size(), LevelOutcomeName(wanted), game, wall * 1000,
                wall > 0 ? game / wall : 0.0);
    // The store closes first: its last writes land, or it says what it could not write.
    world.SetStore(std::make_unique<MemoryStore>());
    for (const LogLine& line : world.GetLog().Lines())
        if (line.level == LogLevel::Error)
            std::fprintf(stderr, "error: %s\n", EscapeControls(line.text).c_str());
    int code = asMeant == static_cast<int>(levels.size()) ? 0 : 1;
    if (const std::string problem = files.Close(); !problem.empty()) {
        std::fprintf(stderr, "hatchway: %s\n", EscapeControls(problem).c_str());
        code = 1;
    }
    return code;
}

}  // namespace hw
