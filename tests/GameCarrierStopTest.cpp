// The carrier of phase two in the first level as shipped: it walks into the truck's and the house's
// sides and stops there, and once the finger lifts it stands still, also while the truck unloads
// it and after a push out of a solid.
#include <gtest/gtest.h>

#include <string>

#include "GameFixtures.h"
#include "Scripts/GameManager.h"
#include "engine/physics/Collider.h"

namespace {

using hw::Vec3;

struct PhaseTwoOfLevelOne {
    hw::World world;
    hw::GameObject* carrier = nullptr;
    hw::GameObject* backpack = nullptr;

    PhaseTwoOfLevelOne() {
        world.GetLog().SetEcho(false);
        EXPECT_TRUE(gametest::StartShippedScene(world, BuildIndex::OfLevel(1)));
        auto* manager = world.FindWithTag("GameManager")->Get<GameManager>();
        manager->levelPhase = 1;
        manager->ActivateNextPhase();
        hw::RunHeadlessFrames(world, 2);
        carrier = world.FindWithTag("PlayerChar");
        backpack = world.FindByName("BackPackPos");
        world.Input().joystickScripted = true;
    }

    hw::GameObject* Root(const std::string& name) {
        for (hw::GameObject* root : world.Roots())
            if (root->Name() == name) return root;
        return nullptr;
    }

    // The finger down with the stick pushed that way for a while, then lifted.
    void Walk(hw::Vec2 stick, double seconds) {
        world.Input().pointer.held = true;
        world.Input().joystick = stick;
        gametest::RunSeconds(world, seconds);
        world.Input().pointer.held = false;
        world.Input().joystick = {0, 0};
    }

    // Where the carrier stands this long after the finger lifted, once the lift has been seen.
    Vec3 StandsStill(double seconds) {
        hw::RunHeadlessFrames(world, 2);
        const Vec3 lifted = carrier->Position();
        gametest::RunSeconds(world, seconds);
        EXPECT_LT(glm::distance(carrier->Position(), lifted), 1e-4f)
            << "it kept moving with the finger up";
        return carrier->Position();
    }
};

// The x of a solid box collider's side that faces -x, in the world.
float LeftSide(const hw::GameObject& o) {
    const auto* box = o.Get<hw::BoxCollider>();
    EXPECT_TRUE(box && !box->isTrigger) << o.Name() << " has a solid box";
    return box ? o.Position().x + box->center.x - box->size.x / 2 : 0;
}

TEST(Carrier, StopsAtTheTrucksSideAndStandsStillWhileItUnloads) {
    // Head on and at a slant, each with a bird to unload.
    for (const hw::Vec2 stick : {hw::Vec2(1, 0), hw::Vec2(1, 0.4f), hw::Vec2(1, -0.4f)}) {
        SCOPED_TRACE(std::to_string(stick.y));
        PhaseTwoOfLevelOne level;
        hw::GameObject& truck = *level.world.FindWithTag("Truck");
        const float side = LeftSide(truck);
        level.carrier->SetPosition(
            {side - 2, level.carrier->Position().y, truck.Position().z - 0.5f});
        hw::GameObject& bird = level.world.CreateObject("Bird", level.backpack);
        bird.SetTag("Egg");
        const int load = truck.ChildCount();
        level.Walk(stick, 1);
        EXPECT_EQ(truck.ChildCount(), load + 1) << "the bump unloaded the bird";
        EXPECT_LE(level.carrier->Position().x, side - 0.2f) << "it stopped at the truck's side";
        EXPECT_GT(level.carrier->Position().x, side - 0.5f);
        level.StandsStill(3);
    }
}

TEST(Carrier, IsPushedOutOfTheHouseAsItPopsUpAndStopsAtItsSides) {
    PhaseTwoOfLevelOne level;
    // The coins paid into houses before cover this one: the first step inside wins it.
    level.world.GetStore().SetInt("HouseTriggerProgress", 100);
    hw::GameObject& plot = *level.Root("HouseTrigger");
    hw::GameObject& house = *level.Root("House");
    level.carrier->SetPosition(
        {plot.Position().x + 0.5f, level.carrier->Position().y, plot.Position().z});
    plot.SetActive(true);
    gametest::RunSeconds(level.world, 1.5);
    ASSERT_TRUE(house.ActiveSelf()) << "the house is paid";
    const auto* walls = house.Get<hw::BoxCollider>();
    ASSERT_TRUE(walls && !walls->isTrigger) << "the house is solid";
    const hw::Vec2 half = hw::Vec2(walls->size.x, walls->size.z) / 2.0f;
    const Vec3 centre = house.Position() + walls->center;
    auto outside = [&] {
        const Vec3 d = level.carrier->Position() - centre;
        return std::abs(d.x) >= half.x + 0.2f || std::abs(d.z) >= half.y + 0.2f;
    };
    EXPECT_TRUE(outside()) << "the growing house pushed the carrier out";
    level.StandsStill(1);

    // Walked at the house from its right, straight and at a slant.
    for (const hw::Vec2 stick : {hw::Vec2(-1, 0), hw::Vec2(-1, 0.3f)}) {
        level.carrier->SetPosition({centre.x + half.x + 2, level.carrier->Position().y, centre.z});
        level.Walk(stick, 1.5);
        EXPECT_TRUE(outside()) << "it walked into the house";
        EXPECT_LT(level.carrier->Position().x, centre.x + half.x + 0.5f) << "it reached the wall";
        level.StandsStill(1);
    }
}

}  // namespace
