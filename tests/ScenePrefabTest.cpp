// Prefabs: instances placed in scene files with overrides and rows, nested prefabs, and prefabs
// spawned by game code at run time.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "tests/SceneTestSupport.h"
#include "tests/SceneTestTypes.h"

namespace hw::test {
namespace {

// GoogleTest builds a new fixture object for each test, so the assets and the error list start
// fresh, while the creation record outlives a test and has to be emptied by hand.
class Prefabs : public ::testing::Test {
  protected:
    void SetUp() override { Created().clear(); }
    Assets assets{FixtureDir("scene")};
    SceneErrors errors;
};

TEST_F(Prefabs, InstanceTakesItsPropertiesComponentsChildrenAndOverrides) {
    World world;
    // Override keys are paths below the instance's root. A last part such as "TestPaint.material"
    // reaches a component's field, while "active" or "position" reaches a property of the object
    // itself. If loading fails, the assertion ends the test and prints the collected errors.
    ASSERT_TRUE(LoadSceneText(world, R"({"objects": [
      {"prefab": "Egg", "name": "Duck", "tag": "Special", "position": [3, 0, 1],
       "rotation": [0, 90, 0], "active": true,
       "components": {"TestProbe": {"count": 7}, "TestMover": {"speed": 2}},
       "children": [{"name": "Extra"}],
       "overrides": {"Holder/Part/TestPaint.material": "red", "Shell/active": false,
                     "Holder/position": [0, 1, 0]}}
    ]})",
                              "test.json", assets, errors))
        << Lines(errors);
    GameObject* duck = world.FindByName("Duck");
    ASSERT_NE(duck, nullptr);
    EXPECT_EQ(duck->Tag(), "Special");
    EXPECT_EQ(duck->LocalPosition(), Vec3(3, 0, 1));
    EXPECT_NEAR(duck->LocalEulerAngles().y, 90, 1e-3);
    // The root's own component is merged, not doubled; the prefab's other fields stay.
    ASSERT_EQ(duck->Components().size(), 2u);
    EXPECT_EQ(duck->Get<TestProbe>()->count, 7);
    EXPECT_EQ(duck->Get<TestProbe>()->shape, Shape::circle);
    EXPECT_FLOAT_EQ(duck->Get<TestMover>()->speed, 2);
    // Two children come from the prefab, and the instance's own "Extra" is added after them, so it
    // has index 2.
    ASSERT_EQ(duck->ChildCount(), 3);
    EXPECT_EQ(duck->Child(2)->Name(), "Extra");
    EXPECT_FALSE(duck->FindChild("Shell")->ActiveSelf());
    EXPECT_EQ(duck->FindChild("Holder")->LocalPosition(), Vec3(0, 1, 0));
    // "Part" sits under "Holder", so this also relies on FindChild looking deeper than the direct
    // children.
    EXPECT_EQ(duck->FindChild("Part")->Get<TestPaint>()->material.name, "red");
}

TEST_F(Prefabs, RowsAndNestedPrefabsStayShort) {
    World world;
    ASSERT_TRUE(LoadSceneText(world, R"({"objects": [
      {"name": "Track", "children": [
        {"prefab": "Egg", "position": [0, 0, 10], "repeat": {"count": 100, "step": [0, 0, 2]}}
      ]},
      {"prefab": "Nest", "position": [0, 0, -5]}
    ]})",
                              "test.json", assets, errors))
        << Lines(errors);
    GameObject* track = world.FindByName("Track");
    // The copies of a row become direct children of the object that holds the row, with no group
    // object between.
    ASSERT_EQ(track->ChildCount(), 100);
    EXPECT_EQ(track->Child(0)->LocalPosition(), Vec3(0, 0, 10));
    // The first copy keeps the written position and each later one adds a step: 10 + 99 * 2 = 208.
    EXPECT_EQ(track->Child(99)->LocalPosition(), Vec3(0, 0, 208));
    // Each copy's references point into itself.
    EXPECT_EQ(track->Child(42)->Get<TestProbe>()->target.Get(), track->Child(42)->Child(1));

    GameObject* nest = world.FindByName("Nest");
    ASSERT_EQ(nest->ChildCount(), 2);
    // This is a world position, so it includes the nest's own placement at z = -5.
    EXPECT_EQ(nest->Child(0)->Position(), Vec3(1, 0, -5));
    EXPECT_EQ(nest->Child(0)->FindChild("Shell")->Get<TestPaint>()->material.name, "red");
    // The two nested eggs differ in material, so what the outer prefab sets on one must not reach
    // the other.
    EXPECT_EQ(nest->Child(1)->FindChild("Shell")->Get<TestPaint>()->material.name, "green");
}

TEST_F(Prefabs, RowCopiesNamedWithTheirNumberCanBeToldApartAndReferenced) {
    World world;
    // "{i}" is replaced wherever it occurs in a name and counts from 1. An object without a
    // "repeat" counts as number 1, which turns "Lane {i} of {i}" into "Lane 1 of 1".
    ASSERT_TRUE(LoadSceneText(world, R"({"objects": [
      {"name": "Track", "children": [
        {"prefab": "Egg", "name": "Egg {i}", "repeat": {"count": 12, "step": [0, 0, 2]}},
        {"name": "Lane {i} of {i}"}
      ]},
      {"name": "Watcher", "components": {"TestProbe": {"target": "/Track/Egg 11"}}}
    ]})",
                              "test.json", assets, errors))
        << Lines(errors);
    GameObject* track = world.FindByName("Track");
    ASSERT_EQ(track->ChildCount(), 13);
    EXPECT_EQ(track->Child(0)->Name(), "Egg 1");
    EXPECT_EQ(track->Child(11)->Name(), "Egg 12");
    EXPECT_EQ(track->Child(12)->Name(), "Lane 1 of 1");
    // Names count from 1 but children from 0, so "Egg 11" is child 10.
    EXPECT_EQ(world.FindByName("Watcher")->Get<TestProbe>()->target.Get(), track->Child(10));
}

TEST_F(Prefabs, GameCodeSpawnsAPrefabAtAWorldPosition) {
    World world;
    GameObject& parent = world.CreateObject("Pile");
    // The parent is moved off the origin so that world and local positions differ: world x 10 less
    // the parent's 10 gives local x 0.
    parent.SetPosition(Vec3(10, 0, 0));
    world.Frame(16667);
    // Emptied just before the spawn, so the list compared below holds only what the spawn creates.
    Created().clear();

    // No frame runs between this call and the checks, so everything they look at must be done by
    // the time it returns.
    GameObject* egg = InstantiatePrefab(world, "Egg", &parent, Vec3(10, 2, 3), assets);
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(egg->Parent(), &parent);
    EXPECT_EQ(egg->Position(), Vec3(10, 2, 3));
    EXPECT_EQ(egg->LocalPosition(), Vec3(0, 2, 3));
    // Created at once, fields and references already in place.
    EXPECT_EQ(Created(),
              (std::vector<std::string>{"Shell:TestPaint", "Part:TestPaint", "Egg:TestProbe"}));
    // Reading the value saved by OnCreate proves the reference was set before that call; looking
    // at the target now would not show when it was set.
    EXPECT_EQ(egg->Get<TestProbe>()->targetAtCreate, "Holder");

    // An unknown name gives a null result and a log line with the path that was tried, so callers
    // must check the pointer.
    EXPECT_EQ(InstantiatePrefab(world, "Chick", nullptr, Vec3(0), assets), nullptr);
    EXPECT_TRUE(world.GetLog().Contains(
        "InstantiatePrefab: prefab: no prefab named \"Chick\" (prefabs/Chick.json)"));
}

}  // namespace
}  // namespace hw::test
