// Test helpers for the engine core: a component that writes every moment it receives to a shared
// journal ("<object name> <moment>"), with hooks to act inside a moment, and fakes of the physics
// world and the renderer that write their own passes to the same journal.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Backends.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace hw::test {

// Lines written by probes and fakes, oldest first. Each test starts with an empty journal.
std::vector<std::string>& Journal();
// The journal lines that start with `prefix` (e.g. the moments of one object).
std::vector<std::string> JournalOf(const std::string& prefix);

class Probe : public Component {
  public:
    // Runs inside OnCreate of every probe (set before adding the probe).
    static std::function<void(Probe&)> onCreateAll;
    std::function<void(Probe&)> onFirstFrame, onFrame, onStep, onRemove, onPing;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnRemove() override;
    void Ping() {
        Write("Ping");
        if (onPing) onPing(*this);
    }
    void Pong() { Write("Pong"); }

    // Writes "<name> <what>" after each of `frames` one-frame waits.
    Routine CountFrames(int frames);
    // Writes "<name> <what>" after waiting `seconds` of game time.
    Routine After(double seconds, std::string what);

    void Write(const std::string& what) { Journal().push_back(Object().Name() + " " + what); }

    static void Describe(TypeBuilder<Probe>& t) {
        t.Name("Probe").Method("Ping", &Probe::Ping).Method("Pong", &Probe::Pong);
    }
};

// A physics world that only writes "physics" for each step.
class JournalPhysics : public PhysicsSystem {
  public:
    void Step(Micros) override { Journal().push_back("physics"); }
    void Sync() override { Journal().push_back("physics sync"); }
};

// A renderer that only writes "render" for each frame.
class JournalRenderer : public Renderer {
  public:
    void Render(World&) override { Journal().push_back("render"); }
};

// Frames of exactly one physics step.
inline constexpr Micros kStepFrame = kPhysicsStep;

// A quiet world (no log echo) with an empty journal.
class CoreTest : public ::testing::Test {
  protected:
    CoreTest() {
        Journal().clear();
        Probe::onCreateAll = nullptr;
        world.GetLog().SetEcho(false);
    }
    ~CoreTest() override { Probe::onCreateAll = nullptr; }
    // An object carrying a probe, active or not.
    Probe& AddProbe(const std::string& name, bool active = true, GameObject* parent = nullptr) {
        GameObject& o = world.CreateObject(name, parent);
        o.SetActive(active);
        return o.Add<Probe>();
    }
    void Frames(int n, Micros each = kStepFrame) {
        for (int i = 0; i < n; ++i) world.Frame(each);
    }
    World world;
};

}  // namespace hw::test
