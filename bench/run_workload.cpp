// The run phase at scale: a group sweeps a 400-unit track of E eggs for 40 s of game time; eggs
// it (or any member) touches join a circle formation as children, every 250 physics steps the
// whole flock is detached and laid out again, and every frame measures the farthest straggler.
// Everything goes through the engine's scene objects, trigger colliders, contacts and
// re-parenting. Prints one line: collected count, join-order hash and speed against real time.
//
//   run_workload [E]      (E defaults to 1000)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/RunWorkload.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace hw {
namespace {

using namespace workload;

// Offset of circle slot k from the group's origin.
Vec3 SlotOffset(int k) {
    const Slot s = CircleSlot(k);
    return {s.x, 0.0f, s.z};
}

class Flock;

// A loose egg notices the group (or any member) touching it.
class RunEgg : public Component {
  public:
    int index = 0;
    bool collected = false;
    bool detected = false;
    Flock* flock = nullptr;
    GameObject* group = nullptr;
    void OnTriggerEnter(Collider& other) override;
};

// Drives the group along the track, lets detected eggs join, re-lays at doorways and measures
// the farthest straggler every frame.
class Flock : public Component {
  public:
    std::vector<int> detected;
    std::vector<GameObject*> eggs;
    std::vector<GameObject*> members;  // in join order
    std::vector<int> joinOrder;
    std::vector<Vec3> slots;  // the offset of slot k, worked out when the k-th member joins
    int call = 0;
    float maxStraggler = 0;

    void Join() {
        std::sort(detected.begin(), detected.end());
        for (int e : detected) {
            GameObject& egg = *eggs[static_cast<size_t>(e)];
            egg.Get<RunEgg>()->collected = true;
            slots.push_back(SlotOffset(static_cast<int>(members.size())));
            egg.SetParent(&Object(), false);
            egg.SetLocalPosition(slots.back());
            members.push_back(&egg);
            joinOrder.push_back(e);
        }
        detected.clear();
    }

    void OnPhysicsStep() override {
        Join();
        const int tick = ++call;
        const double t = tick * 0.02;
        volatile float x = static_cast<float>(3.0 * std::sin(6.283185307179586 * t / 4.0));
        volatile float z = static_cast<float>(10.0 * t);
        Object().SetLocalPosition({x, 0.0f, z});
        if (tick % kDoorwayEvery == 0) {
            for (auto m = members.rbegin(); m != members.rend(); ++m) (*m)->SetParent(nullptr);
            for (size_t k = 0; k < members.size(); ++k) {
                members[k]->SetParent(&Object(), false);
                members[k]->SetLocalPosition(slots[k]);
            }
        }
    }

    void OnFrame() override {
        maxStraggler = std::max(maxStraggler, Object().FarthestChild().distance);
    }
};

void RunEgg::OnTriggerEnter(Collider& other) {
    if (collected || detected || !other.Object().IsChildOf(*group)) return;
    detected = true;
    flock->detected.push_back(index);
}

int Run(int eggCount) {
    World world;
    InstallPhysics(world);
    GameObject& group = world.CreateObject("group");
    group.SetTag("Player");
    auto& trigger = group.Add<SphereCollider>();
    trigger.radius = 0.6f;
    trigger.isTrigger = true;
    Flock& flock = group.Add<Flock>();

    SplitMix rng{kSeed};
    for (int i = 0; i < eggCount; ++i) {
        const float x = static_cast<float>(-4.0 + 8.0 * rng.Unit());
        const float z = static_cast<float>(5.0 + 395.0 * rng.Unit());
        GameObject& egg = world.CreateObject("egg");
        egg.SetTag("Egg");
        egg.SetLocalPosition({x, 0.0f, z});
        auto& c = egg.Add<SphereCollider>();
        c.radius = 0.5f;
        c.isTrigger = true;
        auto& e = egg.Add<RunEgg>();
        e.index = i;
        e.flock = &flock;
        e.group = &group;
        flock.eggs.push_back(&egg);
    }
    PhysicsWorld::Of(world)->Sync();  // the eggs join the physics world while loading

    const auto start = std::chrono::steady_clock::now();
    for (int64_t f = 0; f < kFrames; ++f)
        world.Frame(((f + 1) * 1000000 / 60) - (f * 1000000 / 60));
    flock.Join();  // the last call only applies the joins
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    uint32_t hash = 2166136261u;
    for (int e : flock.joinOrder) hash = (hash ^ static_cast<uint32_t>(e)) * 16777619u;
    const double sim = kSteps * 0.02;
    std::printf(
        "hatchway E=%d collected=%zu relays=%d sim_s=%.1f wall_s=%.3f x_realtime=%.1f "
        "order_hash=%08x\n",
        eggCount, flock.members.size(), kSteps / kDoorwayEvery, sim, wall, sim / wall, hash);
    std::fprintf(stderr, "max_straggler=%.3f steps=%d\n", flock.maxStraggler, flock.call);
    return 0;
}

}  // namespace
}  // namespace hw

int main(int argc, char** argv) {
    const int eggs = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (eggs < 0) {
        std::fprintf(stderr, "usage: run_workload [E]\n");
        return 2;
    }
    return hw::Run(eggs);
}
