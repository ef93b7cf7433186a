// One physics step of a run: E static trigger spheres along a 400-unit track and a group of 200
// trigger spheres (children of one moving object) sweeping along it, in time per step.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace hw {
namespace {

class Touches : public Component {
  public:
    int entries = 0;
    void OnTriggerEnter(Collider&) override { ++entries; }
};

void AddSphere(GameObject& o, float radius) {
    auto& c = o.Add<SphereCollider>();
    c.radius = radius;
    c.isTrigger = true;
}

void PhysicsStep(benchmark::State& state) {
    const int eggs = static_cast<int>(state.range(0));
    World world;
    InstallPhysics(world);
    uint64_t seed = 12345;
    auto unit = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>(seed >> 40) / 16777216.0f;
    };
    for (int i = 0; i < eggs; ++i) {
        GameObject& egg = world.CreateObject("egg");
        egg.SetLocalPosition({-4 + 8 * unit(), 0, 400 * unit()});
        AddSphere(egg, 0.5f);
        egg.Add<Touches>();
    }
    GameObject& group = world.CreateObject("group");
    AddSphere(group, 0.6f);
    for (int k = 0; k < 199; ++k) {
        // Rings of a circle formation: ring r holds 6r members, one unit apart.
        int r = 1;
        while (k >= 3 * r * (r + 1)) ++r;
        const float angle = 2 * kPi * static_cast<float>(k - 3 * r * (r - 1)) / (6.0f * r);
        GameObject& member = world.CreateObject("member", &group);
        member.SetLocalPosition({r * std::cos(angle), 0, r * std::sin(angle)});
        AddSphere(member, 0.5f);
    }
    PhysicsWorld& physics = *PhysicsWorld::Of(world);
    physics.Step(kPhysicsStep);  // the first step finds where everything starts
    float z = 0;
    for (auto _ : state) {
        z += 0.2f;
        if (z > 400) z = 0;
        group.SetLocalPosition({3 * std::sin(z * 0.157f), 0, z});
        physics.Step(kPhysicsStep);
    }
    state.counters["contacts"] = static_cast<double>(physics.ContactCount());
}
BENCHMARK(PhysicsStep)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hw

BENCHMARK_MAIN();
