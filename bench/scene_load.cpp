// Scene loading figures: the level-1 scene of the asset folder, and a generated scene of 10,000
// prefab instances (an egg-like tree of seven objects each), from file to created components.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"

namespace {

namespace fs = std::filesystem;

// A throw-away asset folder with one prefab and a scene of `count` instances of it.
std::string MakeGeneratedAssets(int count) {
    // The count is part of the folder name, so scenes of different sizes never share files; a
    // later run with the same count overwrites the files it finds there.
    const fs::path dir = fs::temp_directory_path() / ("hatchway_bench_" + std::to_string(count));
    fs::create_directories(dir / "prefabs");
    fs::create_directories(dir / "scenes");
    const nlohmann::json renderer = {{"mesh", "sphere"}, {"material", "white"}};
    // nlohmann reads a braced list as an object only when each entry is a pair that starts with a
    // string, otherwise as an array. The extra braces around the children therefore matter: they
    // keep them a list.
    nlohmann::json egg = {
        {"name", "Egg"},
        {"tag", "Egg"},
        {"components", {{"MeshRenderer", renderer}, {"Outline", {{"enabled", false}}}}},
        {"children",
         {{{"name", "Hatchling"}, {"active", false}, {"components", {{"MeshRenderer", renderer}}}},
          {{"name", "Duck"}, {"active", false}, {"components", {{"MeshRenderer", renderer}}}},
          {{"name", "Chicken"}, {"active", false}, {"components", {{"MeshRenderer", renderer}}}},
          {{"name", "Holder"},
           {"children",
            {{{"name", "Top"}, {"components", {{"Outline", nlohmann::json::object()}}}},
             {{"name", "Bottom"}, {"components", {{"Outline", nlohmann::json::object()}}}}}}},
          {{"name", "Effect"}, {"components", {{"ParticleEffect", {{"count", 12}}}}}}}}};
    // Each unnamed stream closes at the end of its statement, so the file is complete on disk
    // before a load opens it.
    std::ofstream(dir / "prefabs" / "Egg.json") << egg.dump(1);
    std::ofstream(dir / "materials.json")
        << R"({"white": {"color": [1, 1, 1]}, "gold": {"color": [1, 0.8, 0]}})";
    nlohmann::json eggs = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        // Five lanes from x = -2 to 2, one instance per unit of z: i = 7 stands at x = 0, z = 17.
        nlohmann::json e = {{"prefab", "Egg"}, {"position", {(i % 5) - 2, 0, 10 + i}}};
        // One instance in ten carries an override, 1,000 of 10,000, so the figure includes the
        // cost of applying them.
        if (i % 10 == 0) e["overrides"] = {{"MeshRenderer.material", "gold"}};
        eggs.push_back(std::move(e));
    }
    nlohmann::json scene = {{"buildIndex", 0},
                            {"objects", {{{"name", "Track"}, {"children", std::move(eggs)}}}}};
    std::ofstream(dir / "scenes" / "generated.json") << scene.dump(1);
    return dir.string();
}

// Each pass reads the files afresh (prefabs included) and creates every component; making and
// tearing down the world is left out.
void Load(benchmark::State& state, const std::string& assetsDir, const std::string& path) {
    size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<hw::World>();
        world->GetLog().SetEcho(false);
        state.ResumeTiming();
        hw::Assets assets(assetsDir);
        hw::SceneErrors errors;
        if (!hw::LoadSceneFile(*world, path, assets, errors)) {
            // SkipWithError does not leave the loop by itself, hence the break; the formatted text
            // lives until the call returns.
            state.SkipWithError(errors.empty() ? "load failed" : errors[0].Format().c_str());
            break;
        }
        objects = world->ObjectCount();
        // The world dies with the clock stopped, and the clock must run again before the pass
        // ends, since the next one begins by pausing it.
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
}

void BM_LoadGenerated10000(benchmark::State& state) {
    // Written before the timed loop, so generating the files is not measured.
    const std::string dir = MakeGeneratedAssets(10000);
    Load(state, dir, dir + "/scenes/generated.json");
}
BENCHMARK(BM_LoadGenerated10000)->Unit(benchmark::kMillisecond);

void BM_LoadLevel1(benchmark::State& state) {
    hw::SceneErrors errors;
    std::string path;
    hw::Assets assets(hw::DefaultAssetSource());
    // These assets serve only to find the path; Load makes its own in each pass. If several scenes
    // had index 3, the last would win.
    for (const auto& scene : hw::FindScenes(assets, errors))
        if (scene.buildIndex == 3) path = scene.path;
    if (path.empty()) {
        state.SkipWithError("no scene with build index 3 in the asset folder");
        return;
    }
    Load(state, assets.Dir(), path);
}
BENCHMARK(BM_LoadLevel1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
