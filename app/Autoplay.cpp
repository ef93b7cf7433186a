#include "app/Autoplay.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameConstants.h"
#include "Scripts/GameManager.h"
#include "app/Runner.h"
#include "bot/AutoplayBot.h"
#include "bot/LevelOutcome.h"
#include "engine/core/TextFile.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"

namespace hw {

namespace {

// A level the bot has not decided within this much game time has no outcome.
constexpr double kLevelTimeLimit = 240;

struct LevelReport {
    int level = 0;
    LevelOutcome outcome = LevelOutcome::none;
    int goal = 0;
    int eggs = 0;
    int birds = 0;  // of the level's kind, brought to the end of the track
    int delivered = 0;
    int coinsBefore = 0, coinsAfter = 0;
    double gameSeconds = 0, wallSeconds = 0;
    double runSeconds = 0, phaseTwoSeconds = 0;  // phase two: until the outcome shows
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
    if (const GameObject* o = world.FindWithTag("GameManager"))
        if (const auto* manager = o->Get<GameManager>()) r.goal = manager->levelGoalAmount;
    int delivered = 0;
    Micros runEnd = -1, phaseTwo = -1;
    while (!world.QuitRequested() && ToSeconds(world.Time().Now() - gameStart) < kLevelTimeLimit) {
        // The birds are counted as the run ends, before they jump out onto the field.
        const GameObject* o = world.FindWithTag("GameManager");
        const auto* manager = o ? o->Get<GameManager>() : nullptr;
        if (runEnd < 0 && manager && manager->levelPhase == 0) r.birds = BirdsOfTheTask(world);
        RunHeadlessFrames(world, 1);
        o = world.FindWithTag("GameManager");
        manager = o ? o->Get<GameManager>() : nullptr;
        if (runEnd < 0 && manager && manager->levelPhase != 0) runEnd = world.Time().Now();
        if (phaseTwo < 0 && manager && manager->phase2) phaseTwo = world.Time().Now();
        delivered = std::max(delivered, BirdsOnTruck(world));
        if ((r.outcome = ShownOutcome(world)) != LevelOutcome::none) break;
    }
    r.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.gameSeconds = ToSeconds(world.Time().Now() - gameStart);
    if (runEnd >= 0) r.runSeconds = ToSeconds(runEnd - gameStart);
    if (phaseTwo >= 0) r.phaseTwoSeconds = ToSeconds(world.Time().Now() - phaseTwo);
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

// The levels there are, from the scenes registered.
std::vector<int> ShippedLevels(World& world) {
    std::vector<int> shipped;
    for (const auto& [index, scene] : world.Scenes())
        if (index >= BuildIndex::kFirstLevel) shipped.push_back(BuildIndex::LevelOf(index));
    return shipped;
}

// --- the report ------------------------------------------------------------------------------

// The players a level is measured with: the bot at its best, then three weaker players.
struct Player {
    const char* name;
    AutoplayBot::Skill skill;
};
constexpr Player kPlayers[] = {
    {"best", {}},
    {"late", {.reactionFrames = 24}},       // reacts 0.4 s after they see what comes
    {"unsteady", {.steeringError = 0.9f}},  // the finger misses by up to 0.9 units
    {"heedless", {.ignoresHeat = true}},    // never looks at the heat meter
};

// One game of one level by one player, in a world of its own (a memory store: no coins).
LevelReport PlayAlone(const Options& options, int level, AutoplayBot::Skill skill, uint64_t seed) {
    World world;
    world.GetLog().SetEcho(false);
    skill.seed = seed;
    auto owned = std::make_unique<AutoplayBot>(world, AutoplayBot::Strategy::win, skill);
    AutoplayBot& bot = *owned;
    Options o = options;
    o.seed = seed;
    OutputFiles files;
    if (!SetUpWorld(world, files, o, std::move(owned), StoreByDefault::memory)) return {};
    SceneErrors errors;
    RegisterScenes(world, Assets::Of(world), errors);
    return PlayLevel(world, bot, level);
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

constexpr const char* kReportHeader =
    "level,goal,best_birds,median_birds,margin,best_wins,weak_win_share,late_wins,"
    "unsteady_wins,heedless_wins,run_s,phase2_s,coins,no_outcome";

// One CSV row: the best player's birds, wins and times over its seeds, and how often each weaker
// player wins.
std::string ReportRow(const Options& options, int level, int& stalls) {
    const int runs = options.reportRuns;
    std::vector<double> birds, runLength, phaseTwo, coins;
    int goal = 0, bestBirds = 0, bestWins = 0, weakWins = 0;
    int wins[std::size(kPlayers)] = {};
    for (size_t p = 0; p < std::size(kPlayers); ++p)
        for (int i = 0; i < runs; ++i) {
            const LevelReport r = PlayAlone(options, level, kPlayers[p].skill,
                                            options.seed + static_cast<uint64_t>(i));
            const bool won = r.outcome == LevelOutcome::won;
            if (r.outcome == LevelOutcome::none) {
                ++stalls;
                std::fprintf(stderr, "hatchway: level %d, %s player, seed %llu: no outcome\n",
                             level, kPlayers[p].name,
                             static_cast<unsigned long long>(options.seed + i));
            }
            wins[p] += won;
            if (p > 0) {
                weakWins += won;
                continue;
            }
            goal = r.goal;
            bestWins += won;
            bestBirds = std::max(bestBirds, r.birds);
            birds.push_back(r.birds);
            runLength.push_back(r.runSeconds);
            coins.push_back(r.coinsAfter - r.coinsBefore);
            if (won) phaseTwo.push_back(r.phaseTwoSeconds);
        }
    const double median = Median(birds);
    const int weakRuns = runs * static_cast<int>(std::size(kPlayers) - 1);
    char row[256];
    std::snprintf(row, sizeof row, "%d,%d,%d,%.1f,%.1f,%d,%.3f,%d,%d,%d,%.2f,%.2f,%.1f,%d", level,
                  goal, bestBirds, median, median - goal, bestWins,
                  static_cast<double>(weakWins) / weakRuns, wins[1], wins[2], wins[3],
                  Median(runLength), Median(phaseTwo), Median(coins), stalls);
    return row;
}

// `autoplay --report FILE`: one row per level, written as each level is measured.
int RunReport(const Options& options, const std::vector<int>& levels) {
    std::FILE* file = std::fopen(options.reportFile.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "hatchway: cannot write the report to %s\n",
                     EscapeControls(options.reportFile).c_str());
        return 1;
    }
    int error = 0;
    const auto failed = [&] {
        std::fclose(file);
        std::fprintf(stderr, "hatchway: cannot write the report to %s: %s\n",
                     EscapeControls(options.reportFile).c_str(), std::strerror(error));
        return 1;
    };
    // Each row reaches the file as soon as it is measured (a long report can be watched, and a
    // file that takes nothing is known before the first level is played).
    const auto write = [&](const std::string& line) {
        if (std::fprintf(file, "%s\n", line.c_str()) < 0 || std::fflush(file) != 0) {
            error = errno;
            return false;
        }
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        return true;
    };
    if (!write(kReportHeader)) return failed();
    int stalls = 0;
    for (const int level : levels) {
        int levelStalls = 0;
        if (!write(ReportRow(options, level, levelStalls))) return failed();
        stalls += levelStalls;
    }
    if (const std::string problem = CloseFile(file); !problem.empty()) {
        std::fprintf(stderr, "hatchway: cannot write the report to %s: %s\n",
                     EscapeControls(options.reportFile).c_str(), problem.c_str());
        return 1;
    }
    // A game that ends with no outcome is a fault of the game or the bot, not a measure.
    return stalls == 0 ? 0 : 1;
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
    const std::vector<int> shipped = ShippedLevels(world);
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
    if (!options.reportFile.empty()) return RunReport(options, levels);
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
