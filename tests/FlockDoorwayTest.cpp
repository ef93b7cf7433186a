/*
 * Checks what passing a doorway or hitting an obstacle does to a flock that has already formed.
 * Scene builds a world with a manager, a group and its eggs, and the tests then call a script's
 * OnTriggerEnter by hand, with the collider of the group or of an egg. The sound and the detaching
 * are checked at once, but the new layout only after RunSeconds, since members rejoin by a delayed
 * call. Child counts include the group's body, so three members read as four.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FlockFixtures.h"
#include "Scripts/ArrangementDoorwayScript.h"
#include "Scripts/ObstacleScript.h"
#include "Scripts/RangeDoorwayScript.h"

namespace {

using flocktest::AddEgg;
using flocktest::AddGroup;
using flocktest::AddManager;
using flocktest::ColliderOf;
using flocktest::Egg;
using gametest::Plays;
using gametest::RunSeconds;

// The pointers and the eggs refer to objects that live in world, so they are good only as long as
// the Scene. The manager starts with the line formation, the default of AddManager.
struct Scene {
    hw::World world;
    GameManager* manager;
    PlayerManager* flock;
    hw::GameObject* effect;
    std::vector<Egg> eggs;
    Scene(float range, int members) {
        gametest::AddSoundPlayer(world, "Sound");
        manager = &AddManager(world);
        flock = &AddGroup(world, range, 1);
        effect = &world.CreateObject("Sparkle");
        effect->SetActive(false);
        flock->VFX.push_back(effect->Handle());
        for (int i = 0; i < members; ++i) {
            // Eggs start at z 50, far from the slots round the group at the origin, so an offset
            // such as z 3 has to come from placement.
            eggs.push_back(AddEgg(world, {0, 0, 50}));
            eggs.back().pickUp->AssignToPlayer();
        }
    }
    hw::Collider& Group() { return ColliderOf(flock->Object()); }
};

TEST(FlockDoorway, FormationDoorwaySwitchesAndRelaysEvenForTheSameFormation) {
    // The manager already holds line, so the first pass crosses a doorway for the current
    // formation and the second one really changes it.
    for (EggSortType target : {EggSortType::line, EggSortType::square}) {
        Scene s(10, 3);
        hw::GameObject& doorway = s.world.CreateObject("FormationDoorway");
        auto& script = doorway.Add<ArrangementDoorwayScript>();
        script.sortType = target;
        script.OnTriggerEnter(ColliderOf(*s.eggs[0].object));  // a member alone does nothing
        EXPECT_EQ(s.flock->Object().ChildCount(), 4);
        EXPECT_EQ(Plays(s.world, Sfx::kDoorway), 0);

        script.OnTriggerEnter(s.Group());
        EXPECT_EQ(s.manager->sortType, target);
        EXPECT_EQ(s.flock->Object().ChildCount(), 1);  // detached for the re-lay
        EXPECT_TRUE(s.effect->ActiveSelf());
        EXPECT_EQ(Plays(s.world, Sfx::kDoorway), 1);
        RunSeconds(s.world, 0.02);
        ASSERT_EQ(s.flock->Object().ChildCount(), 4);
        // The third egg tells the formations apart: as x and z, line puts it at (0, 3) and square
        // at (0, 1).
        const hw::Vec3 third = flocktest::Offset(s.eggs[2]);
        if (target == EggSortType::line) {
            EXPECT_NEAR(third.z, 3, 1e-5f);
        }
        if (target == EggSortType::square) {
            EXPECT_NEAR(third.x, 0, 1e-5f);
            EXPECT_NEAR(third.z, 1, 1e-5f);
        }
    }
}

TEST(FlockDoorway, TwoShrinkDoorwaysTakeTheRangeBelowZero) {
    // Each crossing takes 2 off the range, 3 to 1 to -1. No distance is within a negative range,
    // so even the nearest member, at 1, turns red.
    Scene s(3, 3);
    s.eggs[0].egg->isHatched = true;
    hw::GameObject& doorway = s.world.CreateObject("ShrinkDoorway");
    auto& shrink = doorway.Add<RangeDoorwayScript>();
    shrink.rangeType = rangeType::shrink;
    shrink.shrinkVal = 2;
    shrink.growVal = 100;  // not used by a shrink doorway
    shrink.OnTriggerEnter(s.Group());
    shrink.OnTriggerEnter(s.Group());
    EXPECT_FLOAT_EQ(s.flock->destroyThreshold, -1);
    EXPECT_EQ(Plays(s.world, Sfx::kDoorway), 2);
    EXPECT_TRUE(s.effect->ActiveSelf());
    RunSeconds(s.world, 0.02);
    for (const Egg& e : s.eggs) {
        EXPECT_EQ(e.renderer->material.name, "Red");
        EXPECT_FALSE(e.outline->enabled);
    }
    // The two unhatched members are trimmed one per delay; the hatchling stays.
    RunSeconds(s.world, 1.0);
    // The body and three members make 4 children. The first trim leaves 3 and the second leaves 2,
    // the body and the hatched egg 0.
    EXPECT_EQ(s.flock->Object().ChildCount(), 3);
    RunSeconds(s.world, 1.05);
    EXPECT_EQ(s.flock->Object().ChildCount(), 2);
    RunSeconds(s.world, 3);
    EXPECT_EQ(s.flock->Object().ChildCount(), 2);
}

TEST(FlockDoorway, GrowDoorwayOfZeroStillRelays) {
    Scene s(1.5f, 2);
    hw::GameObject& doorway = s.world.CreateObject("GrowDoorway");
    auto& grow = doorway.Add<RangeDoorwayScript>();
    grow.rangeType = rangeType::grow;
    grow.OnTriggerEnter(ColliderOf(*s.eggs[1].object));  // only the group's own collider counts
    EXPECT_EQ(Plays(s.world, Sfx::kDoorway), 0);
    // growVal is still at its default here. The range ends at 2.5, which is 1.5 + 0 + 1, so this
    // crossing adds nothing and yet detaches the members and shows the effect.
    grow.OnTriggerEnter(s.Group());
    EXPECT_EQ(s.flock->Object().ChildCount(), 1);
    EXPECT_TRUE(s.effect->ActiveSelf());
    grow.growVal = 1;
    grow.OnTriggerEnter(s.Group());
    EXPECT_FLOAT_EQ(s.flock->destroyThreshold, 2.5f);
    RunSeconds(s.world, 0.02);
    EXPECT_EQ(s.eggs[1].renderer->material.name, "Green");
    EXPECT_TRUE(s.eggs[1].outline->enabled);
}

TEST(FlockDoorway, ObstacleHitByTheThirdOfFiveMembers) {
    Scene s(10, 5);
    hw::GameObject& rock = s.world.CreateObject("Rock");
    auto& obstacle = rock.Add<ObstacleScript>();
    obstacle.OnTriggerEnter(s.Group());  // the body is not an egg
    EXPECT_EQ(Plays(s.world, Sfx::kEggPickUp), 0);
    EXPECT_EQ(s.flock->Object().ChildCount(), 6);

    hw::GameObject& puffObject = s.world.CreateObject("Puff", &rock);
    obstacle.puff = puffObject.Add<hw::ParticleEffect>().Handle<hw::ParticleEffect>();
    // The handle and the position are taken before the hit, because the egg is destroyed soon
    // after and its raw pointer is then no longer usable.
    hw::ObjectRef hit = s.eggs[2].object->Handle();
    const hw::Vec3 where = s.eggs[2].object->Position();
    obstacle.OnTriggerEnter(ColliderOf(*s.eggs[2].object));
    EXPECT_EQ(Plays(s.world, Sfx::kEggPickUp), 1);
    EXPECT_EQ(obstacle.puff->PlayCount(), 1) << "the loss shows as a puff";
    EXPECT_EQ(puffObject.Position(), where);
    RunSeconds(s.world, 0.02);
    EXPECT_FALSE(hit);
    RunSeconds(s.world, 0.02);
    ASSERT_EQ(s.flock->Object().ChildCount(), 5);
    const size_t survivors[] = {0, 1, 3, 4};
    // Child 0 is the body, so slots count from 1. Eggs 3 and 4 close the gap, moving from slots 4
    // and 5 to slots 3 and 4.
    for (int slot = 1; slot <= 4; ++slot) {
        const Egg& e = s.eggs[survivors[slot - 1]];
        EXPECT_EQ(e.object->SiblingIndex(), slot);
        EXPECT_NEAR(flocktest::Offset(e).z, static_cast<float>(slot), 1e-5f);
    }
    // A loose egg on the track is knocked out too.
    Egg loose = AddEgg(s.world, {0, 0, 80});
    hw::ObjectRef looseRef = loose.object->Handle();
    obstacle.OnTriggerEnter(ColliderOf(*loose.object));
    RunSeconds(s.world, 0.04);
    EXPECT_FALSE(looseRef);
    EXPECT_EQ(s.flock->Object().ChildCount(), 5);
}

}  // namespace
