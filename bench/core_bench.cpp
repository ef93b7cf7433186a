// Benchmarks of the engine core: frames with many per-frame components, pending delayed calls
// and running tweens; one committed stored-setting write; the resident memory of the headless
// program. Run the Release build: build/release/core_bench.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace hw {
namespace {

constexpr Micros kFrame = 16'667;

// A component with a per-frame moment that does a little work.
class Spinner : public Component {
  public:
    float angle = 0;
    void OnFrame() override { angle += Time().DeltaTime(); }
};

// A component that is only the target of delayed calls.
class Bell : public Component {
  public:
    int rings = 0;
    void Ring() { ++rings; }
    static void Describe(TypeBuilder<Bell>& t) { t.Name("Bell").Method("Ring", &Bell::Ring); }
};

void QuietWorld(World& world) {
    world.GetLog().SetEcho(false);
}

void BM_FrameWithPerFrameComponents(benchmark::State& state) {
    World world;
    QuietWorld(world);
    for (int64_t i = 0; i < state.range(0); ++i) world.CreateObject("spinner").Add<Spinner>();
    world.Frame(kFrame);
    for (auto _ : state) world.Frame(kFrame);
    state.counters["objects"] = static_cast<double>(world.ObjectCount());
}
BENCHMARK(BM_FrameWithPerFrameComponents)->Arg(10'000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithPendingDelayedCalls(benchmark::State& state) {
    World world;
    QuietWorld(world);
    for (int64_t i = 0; i < state.range(0); ++i)
        world.CreateObject("bell").Add<Bell>().Invoke("Ring", 1e6 + static_cast<double>(i));
    world.Frame(kFrame);
    for (auto _ : state) world.Frame(kFrame);
    state.counters["pending"] = static_cast<double>(world.Delays().Pending());
}
BENCHMARK(BM_FrameWithPendingDelayedCalls)
    ->Arg(100)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Unit(benchmark::kMicrosecond);

void BM_FrameWithRunningTweens(benchmark::State& state) {
    World world;
    QuietWorld(world);
    for (int64_t i = 0; i < state.range(0); ++i) {
        GameObject& o = world.CreateObject("mover");
        world.Tweens().MoveZ(o, 1000, 1e6).SetEase(Ease::Linear);
    }
    world.Frame(kFrame);
    for (auto _ : state) world.Frame(kFrame);
    state.counters["tweens"] = static_cast<double>(world.Tweens().ActiveCount());
}
BENCHMARK(BM_FrameWithRunningTweens)->Arg(10'000)->Unit(benchmark::kMicrosecond);

// One SetInt on the SQLite store: what the game's frame pays (the write handed to the store's
// writer thread), and the time until the write is committed in the file. The medians and the 99th
// percentiles of single writes are reported as counters (in microseconds).
void BM_StoredSettingWrite(benchmark::State& state) {
    namespace fs = std::filesystem;
    using Clock = std::chrono::steady_clock;
    const fs::path dir = fs::temp_directory_path() / ("hatchway-bench-" + std::to_string(getpid()));
    fs::remove_all(dir);
    Log log;
    log.SetEcho(false);
    std::vector<double> micros, landed;
    const auto since = [](Clock::time_point start) {
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    };
    {
        auto store = OpenSqliteStore((dir / "settings.db").string(), log);
        int value = 0;
        for (auto _ : state) {
            const auto start = Clock::now();
            store->SetInt("Coins", ++value);
            micros.push_back(since(start));
            if (!store->WaitUntilWritten(std::chrono::seconds(5))) {
                state.SkipWithError("a write did not land");
                break;
            }
            landed.push_back(since(start));
        }
    }
    fs::remove_all(dir);
    if (!log.Lines().empty()) state.SkipWithError(log.Lines().front().text.c_str());
    for (auto* v : {&micros, &landed}) std::sort(v->begin(), v->end());
    if (!micros.empty() && !landed.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[micros.size() * 99 / 100];
        state.counters["landed_median_us"] = landed[landed.size() / 2];
        state.counters["landed_p99_us"] = landed[landed.size() * 99 / 100];
    }
}
BENCHMARK(BM_StoredSettingWrite)->Unit(benchmark::kMicrosecond);

// The peak resident memory of `hatchway --headless` with an empty scene and a settings file,
// reported as the counter peak_rss_MB. /usr/bin/time measures the program (a process forked from
// this one would count this one's pages too).
void BM_HeadlessProgramMemory(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "hatchway";
    const std::string base =
        (fs::temp_directory_path() / ("hatchway-rss-" + std::to_string(getpid()))).string();
    const std::string store = base + ".db";
    const std::string report = base + ".txt";
    long peakKb = 0;
    for (auto _ : state) {
        const std::string command = "/usr/bin/time -f %M -o " + report + " " + program.string() +
                                    " --headless --frames 600 --store " + store;
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(("cannot run " + command).c_str());
            break;
        }
        std::ifstream in(report);
        long kb = 0;
        in >> kb;
        peakKb = std::max(peakKb, kb);
    }
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(store + suffix);
    fs::remove(report);
    state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_HeadlessProgramMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hw

BENCHMARK_MAIN();
