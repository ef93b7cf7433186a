/*
 * Checks how an egg joins the flock: the slot it is given, its colour and outline by range, the
 * touches that make it a member, and how it comes back after being detached. Eggs join through
 * AssignToPlayer or through OnTriggerEnter with a collider handed in by the test. The order of
 * joining fixes the slot, so egg i of a vector is member i + 1, and the group's body stays at
 * child 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FlockFixtures.h"

namespace {

using flocktest::AddEgg;
using flocktest::AddGroup;
using flocktest::AddManager;
using flocktest::ColliderOf;
using flocktest::Egg;
using gametest::Plays;

// An expected place: n counts members from 1, and x and z are offsets from the group.
struct Slot {
    int n;
    float x, z;
};

// Line adds one unit of z per slot. Circle fills rings: slots 1 to 6 are 60 degrees apart at
// radius 1, slots 7 to 18 are 30 degrees apart at radius 2, and slot 20 is 20 degrees round at
// radius 3, which gives (2.819, 1.026). Square winds round the group, ending its first ring with
// slot 8 at (1, -1) and starting the next with slot 9 at (2, -1).
TEST(FlockPickUp, FormationSlotsFollowTheirTables) {
    const struct {
        EggSortType sortType;
        std::vector<Slot> slots;
    } formations[] = {
        {EggSortType::line, {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {20, 0, 20}}},
        {EggSortType::circle,
         {{1, 1, 0},
          {2, 0.5f, 0.866f},
          {4, -1, 0},
          {6, 0.5f, -0.866f},
          {7, 2, 0},
          {8, 1.732f, 1},
          {18, 1.732f, -1},
          {19, 3, 0},
          {20, 2.819f, 1.026f}}},
        {EggSortType::square,
         {{1, 1, 0},
          {2, 1, 1},
          {3, 0, 1},
          {4, -1, 1},
          {5, -1, 0},
          {6, -1, -1},
          {7, 0, -1},
          {8, 1, -1},
          {9, 2, -1},
          {10, 2, 0},
          {11, 2, 1},
          {12, 2, 2},
          {13, 1, 2}}},
    };
    for (const auto& f : formations) {
        SCOPED_TRACE(hw::EnumNames<EggSortType>::names[static_cast<size_t>(f.sortType)]);
        hw::World world;
        AddManager(world, f.sortType);
        // The group stands off the origin and at height 1, so a slot taken as a world position, or
        // a height copied from the group, would fail the checks.
        AddGroup(world, 100, 1, {2, 1, 10});
        std::vector<Egg> eggs;
        for (int i = 0; i < 20; ++i) {
            eggs.push_back(AddEgg(world, {-7, 0.25f, 3}));
            eggs.back().pickUp->AssignToPlayer();
        }
        for (const Slot& s : f.slots) {
            SCOPED_TRACE(s.n);
            const hw::Vec3 p = eggs[static_cast<size_t>(s.n - 1)].object->Position();
            // The tolerance covers table values rounded to three decimals, such as 1.732 for 2 cos
            // 30 degrees.
            EXPECT_NEAR(p.x, 2 + s.x, 5e-4f);
            EXPECT_FLOAT_EQ(p.y, 0.25f);  // placement keeps the egg's own height
            EXPECT_NEAR(p.z, 10 + s.z, 5e-4f);
            EXPECT_EQ(eggs[static_cast<size_t>(s.n - 1)].object->SiblingIndex(), s.n);
        }
    }
}

TEST(FlockPickUp, RangeColoursAndOutlinesEachMember) {
    hw::World world;
    AddManager(world);
    PlayerManager& flock = AddGroup(world, 2.5f);
    std::vector<Egg> eggs;
    for (int i = 0; i < 4; ++i) {
        eggs.push_back(AddEgg(world, {0, 0, 30}));
        eggs.back().pickUp->AssignToPlayer();
    }
    for (size_t i = 0; i < eggs.size(); ++i) {
        SCOPED_TRACE(i + 1);
        // The line puts the four members at distances 1, 2, 3 and 4, so a range of 2.5 holds the
        // first two.
        const bool inside = i < 2;
        EXPECT_EQ(eggs[i].renderer->material.name, inside ? "Green" : "Red");
        EXPECT_EQ(eggs[i].outline->enabled, inside);
        for (hw::GameObject* part : eggs[i].holder->Children())
            EXPECT_EQ(part->Get<hw::Outline>()->enabled, inside);
    }
    // A member exactly at the range is green without an outline.
    flock.destroyThreshold = 2;
    flock.ReassignPickUps();
    gametest::RunSeconds(world, 0.02);
    EXPECT_EQ(eggs[1].renderer->material.name, "Green");
    EXPECT_FALSE(eggs[1].outline->enabled);
    EXPECT_EQ(eggs[0].renderer->material.name, "Green");
    EXPECT_TRUE(eggs[0].outline->enabled);
}

TEST(FlockPickUp, JoinsOnceWhenTouchedByTheGroupOrAnythingInIt) {
    hw::World world;
    gametest::AddSoundPlayer(world, "Sound");
    AddManager(world);
    PlayerManager& flock = AddGroup(world, 10);
    hw::GameObject& group = flock.Object();

    Egg first = AddEgg(world, {0, 0, 5});
    first.pickUp->OnTriggerEnter(ColliderOf(group));
    first.pickUp->OnTriggerEnter(ColliderOf(group));
    EXPECT_EQ(group.ChildCount(), 2);
    EXPECT_EQ(first.object->Parent(), &group);
    EXPECT_EQ(Plays(world, Sfx::kEggPickUp), 1);

    // A member, and a part inside a member, sweep eggs up as well.
    Egg second = AddEgg(world, {1, 0, 5});
    second.pickUp->OnTriggerEnter(ColliderOf(*first.object));
    Egg third = AddEgg(world, {2, 0, 5});
    // The shell sits under the holder, two levels below the member, so the egg has to be
    // recognised as touched by the group through the shell's parents.
    third.pickUp->OnTriggerEnter(ColliderOf(*first.holder->Child(0)));
    EXPECT_EQ(second.object->SiblingIndex(), 2);
    EXPECT_EQ(third.object->SiblingIndex(), 3);
    EXPECT_EQ(Plays(world, Sfx::kEggPickUp), 3);

    // Loose eggs and other objects do not.
    Egg loose = AddEgg(world, {3, 0, 5});
    Egg other = AddEgg(world, {4, 0, 5});
    other.pickUp->OnTriggerEnter(ColliderOf(*loose.object));
    other.pickUp->OnTriggerEnter(ColliderOf(world.CreateObject("Rock")));
    EXPECT_FALSE(other.pickUp->isCollected);
    EXPECT_EQ(group.ChildCount(), 4);
    EXPECT_EQ(Plays(world, Sfx::kEggPickUp), 3);
}

TEST(FlockPickUp, DetachedEggRejoinsOnlyThroughItsDelayedCall) {
    hw::World world;
    AddManager(world);
    PlayerManager& flock = AddGroup(world, 10);
    Egg egg = AddEgg(world, {0, 0, 5});
    egg.pickUp->AssignToPlayer();
    egg.pickUp->ReAssign();
    EXPECT_EQ(egg.object->Parent(), nullptr);
    // Being detached does not make the egg loose again, so a touch in this gap changes nothing and
    // the rejoining is left to the delayed call.
    egg.pickUp->OnTriggerEnter(ColliderOf(flock.Object()));  // already collected
    EXPECT_EQ(egg.object->Parent(), nullptr);
    gametest::RunSeconds(world, 0.02);
    EXPECT_EQ(egg.object->Parent(), &flock.Object());
}

}  // namespace
