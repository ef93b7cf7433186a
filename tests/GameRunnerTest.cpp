/*
 * Plays a two-second run headlessly, frame by frame, and checks when it ends, how the finger
 * steers the player group, where steering stops, and what a pause does. A test moves a scripted
 * finger and then runs frames. The world polls the finger, the scripts act on it, and the test
 * reads back the group's position and the manager's levelPhase. Finger state must therefore be set
 * before the frame that should see it, and a touch must come before a drag that is meant to steer.
 * Scenes are built afresh, so nothing carries over between cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "GameFixtures.h"
#include "Scripts/GameManager.h"
#include "Scripts/PlayerMovementScript.h"
#include "Scripts/UIManager.h"
#include "engine/physics/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace {

// A finger that a test moves between frames; a release counts for the next frame only.
class Finger : public hw::InputSource {
  public:
    bool held = false;
    bool releaseNext = false;
    hw::Vec2 position{0, 0};
    // The release flag is copied out before it is cleared, so one poll reports it and the next
    // does not. held and position persist until a test changes them.
    void Poll(hw::InputState& state, int64_t, hw::Micros) override {
        state.pointer.held = held;
        state.pointer.position = position;
        state.pointer.released = releaseNext;
        releaseNext = false;
    }
};

// A tiny run: a camera high above the start looking straight down on a ground tile, the end
// marker 30 units ahead, the manager object and the player group at `startX`. The run lasts 2 s
// and aims within -5..xMax.
struct RunScene {
    // The pointers below borrow objects living in this world, so they are usable no longer than
    // the RunScene itself.
    hw::World world;
    Finger* finger = nullptr;
    hw::Camera* camera = nullptr;
    hw::GameObject* group = nullptr;
    PlayerMovementScript* runner = nullptr;
    GameManager* manager = nullptr;

    explicit RunScene(float startX, float xMax = 5) {
        hw::InstallPhysics(world);
        auto input = std::make_unique<Finger>();
        // The raw pointer has to be taken before the move, which leaves input empty.
        finger = input.get();
        world.SetInputSource(std::move(input));

        world.BeginBatch();
        hw::GameObject& cam = world.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.SetPosition({0, 12, 0});
        // Looking down with +z as the up direction keeps world x and z as the two screen axes, so
        // moving the finger across the screen moves its ground point in x.
        cam.SetRotation(hw::LookRotation({0, -1, 0}, {0, 0, 1}));
        camera = &cam.Add<hw::Camera>();
        hw::GameObject& ground = world.CreateObject("Ground");
        ground.SetLayer(world.LayerIndex("Ground"));
        // A box 1 high centred at -0.5 has its top at y = 0, the height of the points that Over
        // projects.
        ground.SetPosition({0, -0.5f, 0});
        ground.Add<hw::BoxCollider>().size = {40, 1, 40};
        hw::GameObject& end = world.CreateObject("EndPos");
        end.SetPosition({0, 0, 30});

        hw::GameObject& managerObj = world.CreateObject("GameManager");
        managerObj.SetTag("GameManager");
        manager = &managerObj.Add<GameManager>();
        manager->levelGoalAmount = 1;
        managerObj.Add<UIManager>();

        group = &world.CreateObject("Player");
        group->SetTag("Player");
        group->SetPosition({startX, 0, 0});
        runner = &group->Add<PlayerMovementScript>();
        runner->endPos = end.Handle();
        runner->xMin = -5;
        runner->xMax = xMax;
        runner->levelTime = 2;
        // The half-second drags in the tests are longer than this delay, leaving the sideways move
        // time to finish before the position is checked.
        runner->moveDelay = 0.2f;
        world.EndBatch();
    }

    // The screen point above the ground point (x, 0, 0).
    hw::Vec2 Over(float x) const {
        const hw::Vec3 p = camera->WorldToScreenPoint({x, 0, 0});
        return {p.x, p.y};
    }
    // The target the runner aims at for the finger over x: the same ray, the same sum.
    float TargetOver(float x) {
        // Needs an earlier Touch, because the sum uses the initialDist the runner holds at that
        // moment. The camera is 12 above the ground, well within the ray length of 100.
        hw::RaycastHit hit;
        const hw::Ray ray = camera->ScreenPointToRay(Over(x));
        EXPECT_TRUE(hw::Raycast(world, ray, 100, hw::LayerMask(world, {"Ground"}), hit));
        return hit.point.x + runner->initialDist;
    }
    void Touch(float x) {
        finger->held = true;
        finger->position = Over(x);
        hw::RunHeadlessFrames(world, 1);
    }
    // Leaves held as it is, so after Release this moves a finger that no longer presses.
    void Drag(float x, double seconds) {
        finger->position = Over(x);
        gametest::RunSeconds(world, seconds);
    }
    void Release() {
        finger->held = false;
        finger->releaseNext = true;
        hw::RunHeadlessFrames(world, 1);
    }
};

// Touch takes one frame and the loop 118, which makes 119. The single frame after that is the
// 120th and brings the clock to exactly 2 s, so ending a frame early or late fails. The final z is
// compared without tolerance.
TEST(Runner, RunLastsExactlyLevelTimeWhateverTheSteeringAndEndsAtTheMarker) {
    RunScene run(0);
    run.Touch(0);
    // Zig-zag the finger every frame for all but the last frame of the two seconds.
    for (int frame = 1; frame < 119; ++frame) {
        run.finger->position = run.Over(frame % 2 ? 3.0f : -3.0f);
        hw::RunHeadlessFrames(run.world, 1);
    }
    EXPECT_EQ(run.manager->levelPhase, 0);
    EXPECT_LT(run.group->Position().z, 30.0f);
    hw::RunHeadlessFrames(run.world, 1);
    EXPECT_EQ(run.world.Time().Now(), hw::ToMicros(2.0));
    EXPECT_EQ(run.manager->levelPhase, 1);
    EXPECT_EQ(run.group->Position().z, 30.0f);
    gametest::RunSeconds(run.world, 1);
    EXPECT_EQ(run.manager->levelPhase, 1) << "the run ends once";
    EXPECT_EQ(run.group->Position().z, 30.0f);
}

TEST(Runner, GroupFollowsTheFingersMovementNotItsPlace) {
    for (const float startX : {0.0f, -2.5f, 3.0f}) {
        SCOPED_TRACE(startX);
        RunScene run(startX);
        run.Touch(1.0f);
        EXPECT_TRUE(run.runner->isHolding);
        EXPECT_NEAR(run.group->Position().x, startX, 1e-4) << "no jump under the finger";
        run.Drag(2.0f, 0.5);
        // The finger goes from 1 to 2, so the group should shift by 1 from wherever it began: from
        // -2.5 to -1.5, for instance.
        EXPECT_NEAR(run.group->Position().x, startX + 1.0f, 1e-3);
        run.Release();
        EXPECT_FALSE(run.runner->isHolding);
        run.Drag(-2.0f, 0.5);
        EXPECT_NEAR(run.group->Position().x, startX + 1.0f, 1e-3) << "no steering after release";
    }
}

// xMax is set to the very target the finger asks for, or to the float just below it.
TEST(Runner, TargetEqualToXMaxIsTakenOneBeyondItIsNot) {
    for (const bool beyond : {false, true}) {
        SCOPED_TRACE(beyond ? "beyond xMax" : "at xMax");
        RunScene run(0);
        run.Touch(0);
        const float target = run.TargetOver(3.5f);
        // The target is positive, so stepping towards zero gives the next smaller float. The group
        // is then expected to stay at 0. Clamping to xMax would leave it near 3.5 and fail the
        // test.
        run.runner->xMax = beyond ? std::nextafter(target, 0.0f) : target;
        run.Drag(3.5f, 0.5);
        EXPECT_NEAR(run.group->Position().x, beyond ? 0.0f : target, 1e-4);
    }
}

TEST(Runner, PauseFreezesTheRunAndTheSideways) {
    RunScene run(0);
    run.Touch(0);
    // This drag is shorter than moveDelay, so sideways travel is still due when time stops.
    run.Drag(2.0f, 0.05);
    run.world.Time().SetTimeScale(0);
    const hw::Vec3 frozen = run.group->Position();
    // At normal speed 120 frames would be a whole run, enough to expose a run that ignores the
    // pause.
    hw::RunHeadlessFrames(run.world, 120);
    EXPECT_EQ(run.group->Position(), frozen);
    EXPECT_EQ(run.manager->levelPhase, 0);
    run.world.Time().SetTimeScale(1);
    // Runs only what is left of the two seconds. The finger is still held over 2, so the
    // interrupted move should also arrive.
    gametest::RunSeconds(run.world, 2 - run.world.Time().NowSeconds());
    EXPECT_EQ(run.manager->levelPhase, 1) << "two seconds of game time, the pause not counted";
    EXPECT_NEAR(run.group->Position().x, 2.0f, 1e-3);
}

TEST(Runner, TouchesAfterTheRunChangeNothing) {
    RunScene run(1.0f);
    gametest::RunSeconds(run.world, 2);
    // Stops the test here if the run has not ended, since the touches below would then prove
    // nothing.
    ASSERT_EQ(run.manager->levelPhase, 1);
    run.Touch(0);
    run.Drag(4.0f, 0.5);
    EXPECT_FALSE(run.runner->isHolding);
    EXPECT_EQ(run.group->Position().x, 1.0f);
}

}  // namespace
