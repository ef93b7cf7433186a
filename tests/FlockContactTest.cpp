#include <gtest/gtest.h>

#include <string>

#include "FlockFixtures.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneLoader.h"

namespace {

// Pushes its object forward along z at a steady speed, in the frame moments.
class Walker : public hw::Component {
  public:
    float speed = 6;
    void OnFrame() override {
        hw::Vec3 p = Object().Position();
        p.z += speed * Time().DeltaTime();
        Object().SetPosition(p);
    }
};

// A short stretch of track built from the game's prefabs, run with real contacts: the group
// walks through two eggs (the second one is met by the first member), a hatching doorway and a
// chicken doorway.
const char* kTrack = R"({"objects": [
  {"name": "GameManager", "tag": "GameManager",
   "components": {"GameManager": {"taskType": "chicken", "levelGoalAmount": 2}}},
  {"name": "Player", "tag": "Player",
   "components": {"PlayerManager": {"pickUpObjDestroyDelay": 1, "destroyThreshold": 3},
                  "BoxCollider": {"center": [0, 0.5, 0], "size": [1, 1, 1]}},
   "children": [{"name": "Body"}]},
  {"prefab": "Egg", "position": [0, 0, 4]},
  {"prefab": "Egg", "name": "SecondEgg", "position": [0, 0, 8]},
  {"prefab": "HatchDoorway", "position": [0, 0, 14]},
  {"prefab": "ChickenDoorway", "name": "Track ChickenDoorway", "position": [0, 0, 20]}
]})";

TEST(FlockContact, TrackOfPrefabsGrowsChickensThroughRealContacts) {
    hw::World world;
    hw::InstallPhysics(world);
    gametest::AddSoundPlayer(world, "Sound");
    hw::SceneErrors errors;
    ASSERT_TRUE(hw::LoadSceneText(world, kTrack, "track.json", hw::Assets::Of(world), errors))
        << (errors.empty() ? "" : errors[0].Format());
    hw::GameObject* group = world.FindWithTag("Player");
    auto& walker = group->Add<Walker>();
    hw::GameObject* second = world.FindByName("SecondEgg");

    gametest::RunSeconds(world, 0.5);
    EXPECT_EQ(group->ChildCount(), 1);
    gametest::RunSeconds(world, 0.5);  // the group has reached the first egg
    ASSERT_EQ(group->ChildCount(), 2);
    EXPECT_EQ(gametest::Plays(world, Sfx::kEggPickUp), 1);
    gametest::RunSeconds(world, 0.4);  // the first member, a unit ahead, meets the second egg
    ASSERT_EQ(group->ChildCount(), 3);
    EXPECT_EQ(second->Parent(), group);
    EXPECT_NEAR(second->Position().z - group->Position().z, 2, 1e-4f);

    gametest::RunSeconds(world, 3.0);  // through both doorways
    walker.speed = 0;
    auto* manager = world.FindWithTag("GameManager")->Get<GameManager>();
    auto* flock = group->Get<PlayerManager>();
    EXPECT_EQ(flock->NumberOfChickens(), 2);
    EXPECT_EQ(manager->levelGoalAmount, 0);
    EXPECT_EQ(gametest::Plays(world, Sfx::kHatchDoorway), 2);
    EXPECT_EQ(gametest::Plays(world, Sfx::kChickenDoorway), 2);
    for (int i = 1; i < group->ChildCount(); ++i) {
        const hw::GameObject* bird = group->Child(i);
        EXPECT_TRUE(bird->Child(2)->ActiveSelf());
        EXPECT_FALSE(bird->Child(0)->ActiveSelf());
        EXPECT_FALSE(bird->Get<hw::MeshRenderer>()->enabled);
    }
}

}  // namespace
