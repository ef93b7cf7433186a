// Times the flock on long generated levels: a track with E eggs, one doorway of every kind in
// each 50 units and two obstacles, run headless by the game's own components from scene load to
// the end of the run, steered by a scripted sideways sweep of the finger. Also times level 1,
// played with the input that wins it.
// Prints, per level, the game time covered against the wall-clock time it took (times faster
// than real time) and the worst frame.
// Then phase two: level 1 from the first egg to the won house by its winning script, and a
// generated field of B birds (B = 100, 1,000) whose truck takes all B, walked by a simple player
// that heads for the nearest bird, the truck, the nearest cash and the house; the flock of such a
// level starts with its B chickens grown, so its short run goes straight on to phase two.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameConstants.h"
#include "Scripts/EggScript.h"
#include "Scripts/GameManager.h"
#include "Scripts/HouseTriggerScript.h"
#include "Scripts/PlayerManager.h"
#include "Scripts/RandomObjectScatter.h"
#include "Scripts/SoundManagerScript.h"
#include "Scripts/TruckCollectorScript.h"
#include "app/Runner.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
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

// A scene file makes at most 100,000 objects (an egg is 13): the content of a longer level beyond
// the first part is spawned under the same root "Content" before the first frame, so that the
// track stays one static body of every collider on it, as one level file would make it.
constexpr size_t kContentInDocument = 5000;

struct Spawn {
    std::string prefab;
    float x, z;
};

struct GeneratedLevel {
    std::string document;     // manager, sound player, group, end marker, ground, content
    std::vector<Spawn> more;  // the content beyond the document's part, in order
};

GeneratedLevel GenerateLevel(int eggs, float length) {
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
    GeneratedLevel level;
    const size_t inDocument = std::min(kContentInDocument, content.size());
    for (size_t i = inDocument; i < content.size(); ++i)
        level.more.push_back({content[i]["prefab"].get<std::string>(),
                              content[i]["position"][0].get<float>(),
                              content[i]["position"][2].get<float>()});
    content.erase(content.begin() + static_cast<long>(inDocument), content.end());
    objects.push_back(Object("Content", json::object(), std::move(content)));
    level.document = json({{"buildIndex", 90}, {"objects", objects}}).dump();
    return level;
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

// Loads level 1 with the input that wins it.
bool StartLevel1(hw::Assets& assets, hw::World& world) {
    hw::InstallPhysics(world);
    hw::SceneErrors errors;
    hw::RegisterScenes(world, assets, errors);
    std::string error;
    auto input = hw::ScriptedInput::Load(assets.Dir() + "/input/level1_win.txt", error);
    if (!input || !world.LoadSceneNow(BuildIndex::kFirstLevel)) {
        std::printf("level 1 could not be played %s\n", error.c_str());
        return false;
    }
    world.SetInputSource(std::move(input));
    return true;
}

// Level 1, played with the input that wins it.
bool PlayLevel1(hw::Assets& assets, Figures& f) {
    hw::World world;
    if (!StartLevel1(assets, world)) return false;
    f = RunLevel(world);
    return true;
}

bool PlayGenerated(hw::Assets& assets, int eggs, float length, Figures& f) {
    hw::World world;
    hw::InstallPhysics(world);
    world.SetInputSource(std::make_unique<SweepInput>());
    hw::SceneErrors errors;
    const GeneratedLevel level = GenerateLevel(eggs, length);
    if (!hw::LoadSceneText(world, level.document, "generated level", assets, errors)) {
        for (const auto& e : errors) std::printf("%s\n", e.Format().c_str());
        return false;
    }
    hw::GameObject* content = world.FindByName("Content");
    for (const Spawn& s : level.more)
        if (!hw::InstantiatePrefab(world, s.prefab, content, {s.x, 0, s.z}, assets)) {
            std::printf("generated level: %s could not be spawned\n", s.prefab.c_str());
            return false;
        }
    // Taken in while loading, as the loaded part was.
    world.Physics()->Sync();
    f = RunLevel(world);
    return true;
}

// --- phase two ------------------------------------------------------------------------------

struct PhaseTwoFigures {
    double gameSeconds = 0, wallSeconds = 0, worstMs = 0, worstPhaseTwoMs = 0;
    // The phase-two frame that 99.9 % of them do not exceed: on a shared machine the single worst
    // frame is often one the system took away.
    double phaseTwoP999Ms = 0;
    int64_t frames = 0, worstPhaseTwoFrame = 0;
    bool won = false;
};

// Runs frames until the house has been won and its panel is up (or `limit` seconds of game time),
// timing every frame and, apart, those of phase two.
PhaseTwoFigures RunToTheEnd(hw::World& world, double limit) {
    using Clock = std::chrono::steady_clock;
    PhaseTwoFigures f;
    const GameManager* manager = world.FindWithTag("GameManager")->Get<GameManager>();
    double wonAt = -1;
    std::vector<double> phaseTwoMs;
    while (world.Time().NowSeconds() < limit &&
           (wonAt < 0 || world.Time().NowSeconds() < wonAt + 3.6)) {
        const auto t0 = Clock::now();
        const int64_t n = world.Time().FrameCount();
        world.Frame(hw::HeadlessFrameEnd(n + 1) - hw::HeadlessFrameEnd(n));
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        f.wallSeconds += ms / 1000;
        if (f.frames > 0) f.worstMs = std::max(f.worstMs, ms);
        if (manager->phase2) phaseTwoMs.push_back(ms);
        if (manager->phase2 && ms > f.worstPhaseTwoMs) {
            f.worstPhaseTwoMs = ms;
            f.worstPhaseTwoFrame = f.frames;
        }
        ++f.frames;
        if (wonAt < 0)
            if (hw::GameObject* house = world.FindByName("HouseTrigger"))
                if (house->Get<HouseTriggerScript>()->winnerCalled &&
                    house->Get<HouseTriggerScript>()->cashAmount <= 0)
                    wonAt = world.Time().NowSeconds();
    }
    f.gameSeconds = world.Time().NowSeconds();
    f.won = wonAt >= 0;
    if (!phaseTwoMs.empty()) {
        const size_t at = phaseTwoMs.size() * 999 / 1000;
        std::nth_element(phaseTwoMs.begin(), phaseTwoMs.begin() + static_cast<long>(at),
                         phaseTwoMs.end());
        f.phaseTwoP999Ms = phaseTwoMs[at];
    }
    return f;
}

void PrintPhaseTwo(const char* what, const PhaseTwoFigures& f) {
    std::printf(
        "%-22s game %7.1f s  wall %7.3f s  %6.0fx real time  worst frame %6.3f ms  phase two: "
        "worst frame %6.3f ms (frame %lld of %lld), 99.9%% within %6.3f ms  %s\n",
        what, f.gameSeconds, f.wallSeconds, f.gameSeconds / f.wallSeconds, f.worstMs,
        f.worstPhaseTwoMs, static_cast<long long>(f.worstPhaseTwoFrame),
        static_cast<long long>(f.frames), f.phaseTwoP999Ms, f.won ? "won" : "NOT WON");
}

bool PlayLevel1ToTheEnd(hw::Assets& assets, PhaseTwoFigures& f) {
    hw::World world;
    if (!StartLevel1(assets, world)) return false;
    f = RunToTheEnd(world, 120);
    return true;
}

// Walks the carrier with the joystick (the finger kept off the buttons) to the nearest bird on the
// field until the backpack holds them all, then into the truck, then to the nearest cash lying on
// the stack, and once all cash is sent and picked up, into the house.
class FieldWalker : public hw::InputSource {
  public:
    FieldWalker(hw::World& world, float fieldStartZ) : world_(world), fieldZ_(fieldStartZ) {}
    void Poll(hw::InputState& state, int64_t, hw::Micros) override {
        state.joystickScripted = true;
        state.joystick = {0, 0};
        hw::GameObject* carrier = world_.FindWithTag("PlayerChar");
        if (!carrier) return;
        // The finger is held while walking; it is lifted while the truck unloads, and for a frame
        // when the carrier slides (pushed out of the truck), which stops the sliding.
        hw::GameObject* truckObj = world_.FindWithTag("Truck");
        const auto* body = carrier->Get<hw::RigidBody>();
        const bool unloading = truckObj && truckObj->Get<TruckCollectorScript>()->isStocking;
        const bool sliding = body && glm::length(body->Velocity()) > 0.5f;
        const bool held = state.pointer.held ? !(unloading || sliding) : !unloading;
        state.pointer.pressed = held && !state.pointer.held;
        state.pointer.released = !held && state.pointer.held;
        state.pointer.held = held;
        hw::Vec3 target(0);
        if (!Next(*carrier, target)) return;
        hw::Vec3 d = target - carrier->Position();
        d.y = 0;
        if (glm::length(d) > 0.05f) state.joystick = glm::normalize(hw::Vec2(d.x, d.z));
    }

  private:
    bool Next(const hw::GameObject& carrier, hw::Vec3& target) {
        const hw::Vec3 here = carrier.Position();
        float best = 1e30f;
        const auto nearest = [&](const hw::GameObject& o) {
            const float d = glm::distance(o.Position(), here);
            if (d < best) {
                best = d;
                target = o.Position();
            }
        };
        hw::GameObject* group = world_.FindWithTag("Player");
        for (int i = 1; group && i < group->ChildCount(); ++i)
            if (group->ChildPosition(i).z >= fieldZ_ - 0.5f) nearest(*group->Child(i));
        if (best < 1e30f) return true;
        hw::GameObject* truckObj = world_.FindWithTag("Truck");
        const auto* truck = truckObj ? truckObj->Get<TruckCollectorScript>() : nullptr;
        if (truck && !truck->isLeaving) {
            target = truckObj->Position();
            return true;
        }
        hw::GameObject* stack = world_.FindByName("CashStack");
        for (int i = 0; stack && i < stack->ChildCount(); ++i)
            if (stack->Child(i)->Get<hw::MeshRenderer>()->enabled) nearest(*stack->Child(i));
        if (best < 1e30f) return true;
        hw::GameObject* cash = world_.FindByName("Cash");
        if (cash && cash->ChildCount() > 0) return false;  // more to come: wait for it
        hw::GameObject* house = world_.FindByName("HouseTrigger");
        if (!house || !house->ActiveInHierarchy()) return false;
        target = house->Position();
        return true;
    }
    hw::World& world_;
    float fieldZ_;
};

// A level whose short run ends in phase two with B chickens: they jump onto a field 9 units wide
// and 2B long beyond the end marker; the carrier takes all B, the truck takes all B, leaves 100
// cash items, and the house costs 100.
std::string GeneratePhaseTwo(int birds, float& fieldStartZ) {
    json sources = json::array(), sourceRefs = json::array();
    for (int i = 0; i < 11; ++i) {
        const std::string name = "Source" + std::to_string(i);
        sources.push_back(Object(name, {{"AudioSource", {{"clip", "sfx" + std::to_string(i)}}}}));
        sourceRefs.push_back("./" + name);
    }
    constexpr float kEnd = 40;
    fieldStartZ = kEnd + 20;
    json objects = json::array();
    objects.push_back(
        {{"name", "Main Camera"},
         {"tag", "MainCamera"},
         {"position", {0, 9, -8}},
         {"rotation", {40, 0, 0}},
         {"components", {{"Camera", json::object()}, {"CameraScript", json::object()}}}});
    json manager =
        Object("GameManager",
               {{"GameManager",
                 {{"taskType", "chicken"}, {"levelGoalAmount", 0}, {"playerPhase2", "/Phase2"}}},
                {"UIManager", json::object()},
                {"RandomObjectScatter",
                 {{"minX", -4},
                  {"maxX", 5},
                  {"minZ", static_cast<int>(fieldStartZ)},
                  {"maxZ", static_cast<int>(fieldStartZ) + 2 * birds},
                  {"jumpPower", 2},
                  {"jumpDuration", 0.6}}}});
    manager["tag"] = "GameManager";
    objects.push_back(manager);
    json sound =
        Object("SoundManager", {{"SoundManagerScript", {{"audioSources", sourceRefs}}}}, sources);
    sound["tag"] = "SoundManager";
    objects.push_back(sound);
    json members = json::array({Object("Body")});
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(birds))));
    for (int i = 0; i < birds; ++i)
        members.push_back({{"prefab", "Egg"},
                           {"position",
                            {0.6f * static_cast<float>(i % side - side / 2), 0,
                             -0.6f * static_cast<float>(i / side) - 1}},
                           {"overrides",
                            {{"EggScript.isHatched", true},
                             {"EggScript.isChicken", true},
                             {"Chicken/active", true}}}});
    json group = Object("Player",
                        {{"PlayerMovementScript",
                          {{"endPos", "/EndPos"}, {"xMin", -4}, {"xMax", 4}, {"levelTime", 2}}},
                         {"PlayerManager", {{"destroyThreshold", 1000}}},
                         {"BoxCollider", {{"center", {0, 0.5, 0}}, {"size", {1, 1, 1}}}}},
                        members);
    group["tag"] = "Player";
    objects.push_back(group);
    objects.push_back({{"name", "EndPos"}, {"position", {0, 0, kEnd}}});
    objects.push_back({{"name", "Ground"},
                       {"layer", "Ground"},
                       {"position", {0, -0.5, 25}},
                       {"components", {{"BoxCollider", {{"size", {12, 1, 60}}}}}}});
    json carrier =
        Object("Carrier",
               {{"PlayerCharacterScript",
                 {{"moveSpeed", 10},
                  {"childLimit", birds},
                  {"backPackPos", "./Backpack"},
                  {"joystick", "/Canvas/Joystick"},
                  {"gameManager", "/GameManager"}}},
                {"RigidBody", {{"useGravity", false}}},
                {"CapsuleCollider", {{"radius", 0.35}, {"height", 1.5}, {"center", {0, 0.85, 0}}}}},
               json::array({Object("Backpack"), Object("Body"), Object("Head"), Object("Legs"),
                            Object("WinCrown")}));
    carrier["tag"] = "PlayerChar";
    carrier["position"] = {0, 0, fieldStartZ - 8};
    json phase2 = Object("Phase2", json::object(), json::array({carrier}));
    phase2["active"] = false;
    objects.push_back(phase2);
    json truck = Object("Truck",
                        {{"TruckCollectorScript",
                          {{"maxRows", 10},
                           {"maxCols", 10},
                           {"capacity", birds + 2},
                           {"backPack", "/Phase2/Carrier/Backpack"},
                           {"coins", "/Cash"},
                           {"houseTrigger", "/HouseTrigger"}}},
                         {"BoxCollider", {{"size", {3, 2, 5}}, {"center", {0, 1, 0}}}}},
                        json::array({Object("Cab"), Object("Bed")}));
    truck["tag"] = "Truck";
    truck["position"] = {8, 0, fieldStartZ - 6};
    objects.push_back(truck);
    json cash = Object("Cash",
                       {{"RandomObjectScatter",
                         {{"jumpPower", 1.5}, {"jumpDuration", 0.5}, {"targetPos", "/CashStack"}}}},
                       json::array({{{"prefab", "Cash"},
                                     {"position", {0, 0, 0}},
                                     {"repeat", {{"count", 100}, {"step", {0.05, 0, 0}}}}}}));
    cash["active"] = false;
    cash["position"] = {8, 0, fieldStartZ - 12};
    objects.push_back(cash);
    objects.push_back({{"name", "CashStack"}, {"position", {-2, 0, fieldStartZ - 10}}});
    json house =
        Object("HouseTrigger",
               {{"BoxCollider", {{"isTrigger", true}, {"size", {3, 2, 3}}, {"center", {0, 1, 0}}}},
                {"HouseTriggerScript",
                 {{"cashAmount", 100},
                  {"cashDelay", 0.05},
                  {"house", "/House"},
                  {"cashHolder", "/CashStack"}}}});
    house["active"] = false;
    house["position"] = {-8, 0, fieldStartZ - 10};
    objects.push_back(house);
    json houseModel = Object("House");
    houseModel["active"] = false;
    objects.push_back(houseModel);
    json canvas = Object("Canvas", {{"Canvas", json::object()}},
                         json::array({Object("CashHolder", {{"UiRect", json::object()}}),
                                      Object("Joystick", {{"UiRect", json::object()},
                                                          {"Joystick", json::object()}})}));
    objects.push_back(canvas);
    return json({{"buildIndex", 91}, {"objects", objects}}).dump();
}

bool PlayPhaseTwo(hw::Assets& assets, int birds, PhaseTwoFigures& f) {
    hw::World world;
    hw::InstallPhysics(world);
    float fieldStartZ = 0;
    hw::SceneErrors errors;
    if (!hw::LoadSceneText(world, GeneratePhaseTwo(birds, fieldStartZ), "generated phase two",
                           assets, errors)) {
        for (const auto& e : errors) std::printf("%s\n", e.Format().c_str());
        return false;
    }
    // The flock's B chickens were grown before the level began: the goal is met and the scatter
    // sends all of them.
    world.FindWithTag("GameManager")->Get<RandomObjectScatter>()->count = birds;
    for (hw::GameObject* member : world.FindWithTag("Player")->Children())
        if (auto* egg = member->Get<EggScript>()) egg->isHatched = true;
    world.SetInputSource(std::make_unique<FieldWalker>(world, fieldStartZ));
    f = RunToTheEnd(world, 5000);
    return true;
}

}  // namespace

// Each level is played three times; the machine may be shared, so every run is printed.
int main() {
    // One set of assets for every run, as one program's world would read them.
    hw::Assets assets(hw::DefaultAssetSource());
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
            if (!PlayGenerated(assets, eggs, length, f)) break;  // reported; the rest go on
            Print(label.c_str(), f);
        }
    }
    for (int run = 0; run < kRuns; ++run) {
        PhaseTwoFigures f;
        if (!PlayLevel1ToTheEnd(assets, f)) return 1;
        PrintPhaseTwo("level 1 to the house", f);
    }
    for (int birds : {100, 1000}) {
        const std::string label = "phase two B=" + std::to_string(birds);
        for (int run = 0; run < kRuns; ++run) {
            PhaseTwoFigures f;
            if (!PlayPhaseTwo(assets, birds, f)) return 1;
            PrintPhaseTwo(label.c_str(), f);
        }
    }
    return 0;
}
