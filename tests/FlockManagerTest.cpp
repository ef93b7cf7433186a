/*
 * Builds a group of eggs in a small world and checks what the group works out over its members:
 * bird counts, trimming by distance, closing gaps, the spread ratio and a timed effect. A test
 * adds the group with a range and, where it matters, a delay, lets eggs join through their pick-up
 * component and then steps game time. The group's body is child 0, so members start at child 1 and
 * child counts include the body. Timers move on only while frames run, which is why checks sit
 * just before and just after a due time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "FlockFixtures.h"

namespace {

using flocktest::AddEgg;
using flocktest::AddGroup;
using flocktest::Egg;
using gametest::RunSeconds;

// Members joined one after another in a line sit at z = 1, 2, 3, ...
std::vector<Egg> JoinLine(hw::World& world, int count) {
    std::vector<Egg> eggs;
    for (int i = 0; i < count; ++i) {
        // Joining before the next egg is created ties index to slot: eggs[i] takes slot i + 1, so
        // with a count of 6 eggs[5] stands at z = 6.
        eggs.push_back(AddEgg(world, {5, 0, 40}));
        eggs.back().pickUp->AssignToPlayer();
    }
    return eggs;
}

TEST(FlockManager, CountsChickensAndDucksOverEveryMember) {
    struct Case {
        const char* name;
        std::vector<char> members;  // 'e' egg, 'h' hatchling, 'c' chicken, 'd' duck
        bool hasBird;
        int chickens, ducks;
    };
    const std::vector<Case> cases = {
        {"body only", {}, false, 0, 0},
        {"one chicken", {'c'}, true, 1, 0},
        {"one duck", {'d'}, true, 0, 1},
        {"only bird joined last", {'e', 'h', 'c'}, true, 1, 0},
        {"no bird", {'e', 'h', 'h'}, false, 0, 0},
        {"mixed", {'c', 'd', 'e', 'c'}, true, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hw::World world;
        PlayerManager& flock = AddGroup(world, 100);
        for (char kind : c.members) {
            Egg e = AddEgg(world, {0, 0, 0});
            e.pickUp->AssignToPlayer();
            // The flags change after the egg has joined, so the counts must come from the members'
            // present state and not from what they were on joining. An 'h' is hatched but is
            // neither bird, so it adds to no count.
            e.egg->isHatched = kind != 'e';
            e.egg->isChicken = kind == 'c';
            e.egg->isDuck = kind == 'd';
        }
        EXPECT_EQ(flock.HasChickenOrDuck(), c.hasBird);
        EXPECT_EQ(flock.NumberOfChickens(), c.chickens);
        EXPECT_EQ(flock.NumberOfDucks(), c.ducks);
    }
}

TEST(FlockManager, TrimsTheFarthestUnhatchedEggOncePerDelay) {
    hw::World world;
    PlayerManager& flock = AddGroup(world, 2.5f, 1.0f);
    std::vector<Egg> eggs = JoinLine(world, 6);  // z = 1..6; 3, 4, 5 and 6 lie beyond 2.5
    eggs[5].egg->isHatched = true;               // the farthest is a hatchling: never trimmed
    hw::GameObject& marker = world.CreateObject("Marker", &flock.Object());
    marker.SetLocalPosition({0, 0, 9});  // not an egg at all: never trimmed either
    // A handle turns false once its object is gone, so survivors can be read after a trim without
    // touching a destroyed egg.
    std::vector<hw::ObjectRef> refs;
    for (const Egg& e : eggs) refs.push_back(e.object->Handle());
    const auto alive = [&] {
        std::vector<bool> out;
        for (const auto& r : refs) out.push_back(static_cast<bool>(r));
        return out;
    };
    using V = std::vector<bool>;
    RunSeconds(world, 0.95);
    EXPECT_EQ(alive(), V({true, true, true, true, true, true}));
    EXPECT_TRUE(flock.doDestroy);
    RunSeconds(world, 0.1);  // just over 1 s
    EXPECT_EQ(alive(), V({true, true, true, true, false, true}));
    // About 1.95 s in total: the second egg is not yet due. One egg goes per delay of 1 s,
    // farthest first, so z = 5, 4 and 3 leave in turn.
    RunSeconds(world, 0.9);
    EXPECT_EQ(alive(), V({true, true, true, true, false, true}));
    RunSeconds(world, 0.1);  // just over 2 s
    EXPECT_EQ(alive(), V({true, true, true, false, false, true}));
    RunSeconds(world, 1.0);  // just over 3 s
    EXPECT_EQ(alive(), V({true, true, false, false, false, true}));
    RunSeconds(world, 3.0);  // the rest lie within the range
    EXPECT_EQ(alive(), V({true, true, false, false, false, true}));
    EXPECT_EQ(marker.Parent(), &flock.Object());
    // The hatchling at z = 6 and the marker at z = 9 are still beyond the range, yet they must not
    // keep the countdown going.
    EXPECT_FALSE(flock.doDestroy);
    EXPECT_EQ(flock.destroyTimer, 0);
}

TEST(FlockManager, RangeOfZeroOrBelowPutsEveryUnhatchedEggBeyondIt) {
    for (const float range : {0.0f, -1.0f}) {
        SCOPED_TRACE(range);
        hw::World world;
        PlayerManager& flock = AddGroup(world, range, 0.5f);
        std::vector<Egg> eggs = JoinLine(world, 2);
        for (const Egg& e : eggs) EXPECT_EQ(e.renderer->material.name, "Red");
        RunSeconds(world, 0.6);
        // The body and one egg are left after the first 0.5 s delay, and the body alone after the
        // second.
        EXPECT_EQ(flock.Object().ChildCount(), 2);
        RunSeconds(world, 0.5);
        EXPECT_EQ(flock.Object().ChildCount(), 1);
    }
}

TEST(FlockManager, RelayAfterAMiddleMemberIsGoneClosesTheGap) {
    hw::World world;
    PlayerManager& flock = AddGroup(world, 100);
    std::vector<Egg> eggs = JoinLine(world, 5);
    world.Destroy(*eggs[2].object);
    RunSeconds(world, 0.02);
    flock.ReassignPickUps();
    EXPECT_EQ(flock.Object().ChildCount(), 1);  // all detached until their re-join
    RunSeconds(world, 0.02);
    ASSERT_EQ(flock.Object().ChildCount(), 5);
    // Indices of the survivors in joining order. Slot 3 now belongs to eggs[3], which stood at z =
    // 4 before the relay.
    const std::vector<int> order = {0, 1, 3, 4};
    for (int slot = 1; slot <= 4; ++slot) {
        const Egg& e = eggs[static_cast<size_t>(order[static_cast<size_t>(slot - 1)])];
        EXPECT_EQ(e.object->Parent(), &flock.Object());
        EXPECT_EQ(e.object->SiblingIndex(), slot);
        EXPECT_NEAR(flocktest::Offset(e).z, static_cast<float>(slot), 1e-5f);
    }
}

TEST(FlockManager, FarthestThresholdIsTheSpreadOverTheRange) {
    constexpr float kPast = std::numeric_limits<float>::max();
    const struct {
        float range;
        int members;  // in a line, the farthest at z = members
        float ratio;
    } cases[] = {
        {2.5f, 0, 0.0f},   {2.5f, 5, 2.0f},   {0.0f, 0, 0.0f},
        {0.0f, 2, kPast},  // nothing to divide by: the spread is all past it
        {-1.0f, 0, kPast}, {-1.0f, 2, kPast}, {1e-40f, 2, kPast},  // a range too small to divide by
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "range " << c.range << ", " << c.members << " members");
        hw::World world;
        // The group stands away from the origin so that a spread measured in world space would
        // show: five members reach z = 12 in the world but only 5 from the group, and 5 / 2.5 = 2.
        PlayerManager& flock = AddGroup(world, c.range, 100, {3, 0, 7});
        JoinLine(world, c.members);
        const float ratio = flock.GetFarthestThreshold();
        // EXPECT_FLOAT_EQ takes infinity as close enough to the largest float, so it would let an
        // overflow through. 2 / 1e-40 is such a case, as 2e40 does not fit a float.
        EXPECT_TRUE(std::isfinite(ratio)) << ratio;
        EXPECT_FLOAT_EQ(ratio, c.ratio);
    }
}

TEST(FlockManager, DoorwayEffectShowsForOneSecondFromTheFirstRequest) {
    hw::World world;
    PlayerManager& flock = AddGroup(world, 1);
    hw::GameObject& effect = world.CreateObject("Sparkle", &flock.Object());
    effect.SetActive(false);
    flock.VFX.push_back(effect.Handle());
    flock.PlayPlayerVFX(0);
    EXPECT_TRUE(effect.ActiveSelf());
    RunSeconds(world, 0.5);
    flock.PlayPlayerVFX(0);
    // About 1.02 s after the first request. Had the second request restarted the timer, the effect
    // would show until 1.5 s.
    RunSeconds(world, 0.52);
    EXPECT_FALSE(effect.ActiveSelf());
}

}  // namespace
