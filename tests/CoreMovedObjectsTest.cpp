// The world's list of moved objects, which the draw list's caches follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/World.h"

namespace hw {
namespace {

TEST(CoreMovedObjects, EachMovedObjectOnceUntilTakenAndRemovedOnesLeave) {
    World world;
    GameObject& a = world.CreateObject("A");
    GameObject& b = world.CreateObject("B");
    GameObject& c = world.CreateObject("C", &b);
    // Nothing is kept before the first reader asks (a headless world is never drawn).
    a.SetPosition(Vec3(5, 0, 0));
    std::vector<GameObject*> moved;
    world.TakeMovedObjects(moved);
    EXPECT_TRUE(moved.empty());

    a.SetPosition(Vec3(1, 0, 0));
    a.SetLocalRotation(Quat(Vec3(0, 1, 0)));
    b.SetLocalScale(Vec3(2));
    c.SetParent(&a);
    world.TakeMovedObjects(moved);
    std::sort(moved.begin(), moved.end());
    std::vector<GameObject*> expected{&a, &b, &c};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(moved, expected);
    world.TakeMovedObjects(moved);
    EXPECT_TRUE(moved.empty());

    // Moved, then removed at the end of the frame with its parent: only the survivor is left.
    c.SetPosition(Vec3(3));
    b.SetPosition(Vec3(4));
    world.Destroy(a);
    world.Frame(16667);
    world.TakeMovedObjects(moved);
    EXPECT_EQ(moved, std::vector<GameObject*>{&b});
}

}  // namespace
}  // namespace hw
