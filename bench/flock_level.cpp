// Times the flock on long generated levels: a track with E eggs, one doorway of every kind in
// each 50 units and two obstacles, run headless by the game's own components from scene load to
// the end of the run, steered by a scripted sideways sweep of the finger. Also times level 1,
// played with the input that wins it.
// Prints, per level, the game time covered against the wall-clock time it took (times faster
// than real time) and the worst frame.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Scripts/GameManager.h"
#include "Scripts/PlayerManager.h"
#include "Scripts/SoundManagerScript.h"
#include "app/Runner.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneLoader.h"

namespace {

using nlohmann::json;

constexpr float kSpeed = 10;  // units per second of game time
constexpr float kHalfWidth = 4;

// Holds the finger down from the first frame and sweeps it from side to side.
class SweepInput : public hw::InputSource {
  public:
    void Poll(hw::InputState& state, int64_t frame, hw::Micros) override {
        const double t = static_cast<double>(frame) / 60.0;
        state.pointer.pressed = frame == 1;
        state.pointer.released = false;
        state.pointer.held = frame >= 1;
        state.pointer.position = {static_cast<float>(270 + 170 * std::sin(t * 1.7)), 760};
    }
};

json Object(std::string name, json components = json::object(), json children = json::array()) {
    json o = {{"name", std::move(name)}};
    if (!components.empty()) o["components"] = std::move(components);
    if (!children.empty()) o["children"] = std::move(children);
    return o;
}

json Instance(const char* prefab, float x, float z) {
    return {{"prefab", prefab}, {"position", {x, 0, z}}};
}

// The level as a scene document: manager, sound player, group, end marker, ground, content.
std::string GenerateLevel(int eggs, float length) {
    json sources = json::array(), sourceRefs = json::array();
    for (int i = 0; i < 11; ++i) {
        const std::string name = "Source" + std::to_string(i);
        sources.push_back(Object(name, {{"AudioSource", {{"clip", "sfx" + std::to_string(i)}}}}));
        sourceRefs.push_back("./" + name);
    }
    json objects = json::array();
    objects.push_back({{"name", "Main Camera"},
                       {"tag", "MainCamera"},
                       {"position", {0, 9, -8}},
                       {"rotation", {40, 0, 0}},
                       {"components", {{"Camera", json::object()}}}});
    json manager =
        Object("GameManager",
               {{"GameManager",
                 {{"sortType", "line"}, {"taskType", "chicken"}, {"levelGoalAmount", eggs}}},
                {"RandomObjectScatter", json::object()}});
    manager["tag"] = "GameManager";
    objects.push_back(manager);
    json sound =
        Object("SoundManager", {{"SoundManagerScript", {{"audioSources", sourceRefs}}}}, sources);
    sound["tag"] = "SoundManager";
    objects.push_back(sound);
    json group = Object("Player",
                        {{"PlayerMovementScript",
                          {{"endPos", "/EndPos"},
                           {"xMin", -kHalfWidth},
                           {"xMax", kHalfWidth},
                           {"levelTime", length / kSpeed},
                           {"moveDelay", 0.2}}},
                         {"PlayerManager", {{"pickUpObjDestroyDelay", 1}, {"destroyThreshold", 4}}},
                         {"BoxCollider", {{"center", {0, 0.5, 0}}, {"size", {1, 1, 1}}}}},
                        json::array({Object("Body")}));
    group["tag"] = "Player";
    objects.push_back(group);
    objects.push_back({{"name", "EndPos"}, {"position", {0, 0, length}}});
    const int tiles = static_cast<int>(std::ceil(length / 50)) + 1;
    objects.push_back({{"name", "Ground"},
                       {"layer", "Ground"},
                       {"position", {0, -0.5, 25}},
                       {"repeat", {{"count", tiles}, {"step", {0, 0, 50}}}},
                       {"components", {{"BoxCollider", {{"size", {12, 1, 50}}}}}}});

    json content = json::array();
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < eggs; ++i)
        content.push_back(
            Instance("Egg", -kHalfWidth + 2 * kHalfWidth * next(), 8 + (length - 16) * next()));
    const char* doorways[] = {"LineDoorway",   "CircleDoorway", "SquareDoorway",  "GrowDoorway",
                              "ShrinkDoorway", "HatchDoorway",  "ChickenDoorway", "DuckDoorway"};
    for (float section = 0; section + 50 <= length; section += 50) {
        for (int k = 0; k < 8; ++k)
            content.push_back(Instance(doorways[k], k % 2 ? 2.0f : -2.0f, section + 6 + 5.5f * k));
        content.push_back(Instance("Obstacle", -2.5f, section + 20));
        content.push_back(Instance("Obstacle", 2.5f, section + 42));
    }
    objects.push_back(Object("Content", json::object(), content));
    return json({{"buildIndex", 90}, {"objects", objects}}).dump();
}

struct Figures {
    double gameSeconds = 0, wallSeconds = 0, worstFrameMs = 0, firstFrameMs = 0;
    int64_t frames = 0, worstFrame = 0;
    int members = 0;
    int sounds[7] = {};  // plays of the sound effects 0 (join, knock-out) to 6 (doorway)
};

// Runs frames until the run has ended (and one more second), timing each frame.
Figures RunLevel(hw::World& world) {
    using Clock = std::chrono::steady_clock;
    Figures f;
    const GameManager* manager = world.FindWithTag("GameManager")->Get<GameManager>();
    double endedAt = -1;
    const double start = world.Time().NowSeconds();
    while (endedAt < 0 || world.Time().NowSeconds() < endedAt + 1) {
        const auto t0 = Clock::now();
        const int64_t n = world.Time().FrameCount();
        world.Frame(hw::HeadlessFrameEnd(n + 1) - hw::HeadlessFrameEnd(n));
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        f.wallSeconds += ms / 1000;
        if (f.frames == 0) {
            f.firstFrameMs = ms;
        } else if (ms > f.worstFrameMs) {
            f.worstFrameMs = ms;
            f.worstFrame = f.frames;
        }
        ++f.frames;
        if (endedAt < 0 && manager->levelPhase != 0) endedAt = world.Time().NowSeconds();
        if (world.Time().NowSeconds() - start > 5000) break;
    }
    f.gameSeconds = world.Time().NowSeconds() - start;
    if (hw::GameObject* group = world.FindWithTag("Player")) f.members = group->ChildCount() - 1;
    // Sound effects by index, told apart by the clips of the sound player's sources.
    const auto* sound = world.FindWithTag("SoundManager")->Get<SoundManagerScript>();
    if (auto* audio = dynamic_cast<hw::RecordingAudio*>(&world.Audio()))
        for (const auto& played : audio->History())
            for (size_t i = 0; i < 7 && i < sound->audioSources.size(); ++i)
                if (sound->audioSources[i] && played.clip == sound->audioSources[i]->clip)
                    ++f.sounds[i];
    return f;
}

void Print(const char* what, const Figures& f) {
    std::printf(
        "%-22s game %7.1f s  wall %7.3f s  %6.0fx real time  first frame %6.3f ms  "
        "worst later frame %6.3f ms (frame %lld of %lld)  members left %d\n",
        what, f.gameSeconds, f.wallSeconds, f.gameSeconds / f.wallSeconds, f.firstFrameMs,
        f.worstFrameMs, static_cast<long long>(f.worstFrame), static_cast<long long>(f.frames),
        f.members);
    std::printf(
        "%-22s joins and knock-outs %d, hatchings %d, chickens %d, ducks %d, group "
        "doorways %d\n",
        "", f.sounds[0], f.sounds[1], f.sounds[2], f.sounds[3], f.sounds[6]);
}

// Level 1, played with the input that wins it.
bool PlayLevel1(hw::Assets& assets, Figures& f) {
    hw::World world;
    hw::InstallPhysics(world);
    hw::SceneErrors errors;
    hw::RegisterScenes(world, assets, errors);
    std::string error;
    auto input = hw::ScriptedInput::Load(assets.Dir() + "/input/level1_win.txt", error);
    if (!input || !world.LoadSceneNow(3)) {
        std::printf("level 1 could not be played %s\n", error.c_str());
        return false;
    }
    world.SetInputSource(std::move(input));
    f = RunLevel(world);
    return true;
}

bool PlayGenerated(hw::Assets& assets, int eggs, float length, Figures& f) {
    hw::World world;
    hw::InstallPhysics(world);
    world.SetInputSource(std::make_unique<SweepInput>());
    hw::SceneErrors errors;
    if (!hw::LoadSceneText(world, GenerateLevel(eggs, length), "generated level", assets, errors)) {
        for (const auto& e : errors) std::printf("%s\n", e.Format().c_str());
        return false;
    }
    f = RunLevel(world);
    return true;
}

}  // namespace

// Each level is played three times; the machine may be shared, so every run is printed.
int main() {
    hw::Assets& assets = hw::Assets::Default();
    constexpr int kRuns = 3;
    for (int run = 0; run < kRuns; ++run) {
        Figures f;
        if (!PlayLevel1(assets, f)) return 1;
        Print("level 1", f);
    }
    for (int eggs : {100, 1000, 10000}) {
        const float length = std::max(400.0f, static_cast<float>(eggs));
        const std::string label =
            "E=" + std::to_string(eggs) + " (" + std::to_string(static_cast<int>(length)) + " u)";
        for (int run = 0; run < kRuns; ++run) {
            Figures f;
            if (!PlayGenerated(assets, eggs, length, f)) return 1;
            Print(label.c_str(), f);
        }
    }
    return 0;
}
