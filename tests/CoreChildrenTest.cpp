// The children of an object: their order, sibling indices, the world positions read from the
// parent's list and the farthest child agree with the children themselves through any mix of
// joins, departures from the front, middle and back, moves, turns of the parent and removals.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/World.h"

namespace hw {
namespace {

void ExpectMatches(const GameObject& group, const std::vector<GameObject*>& expected) {
    ASSERT_EQ(group.ChildCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < group.ChildCount(); ++i) {
        const GameObject& child = *group.Child(i);
        ASSERT_EQ(&child, expected[static_cast<size_t>(i)]) << "child " << i;
        EXPECT_EQ(child.SiblingIndex(), i);
        EXPECT_EQ(group.ChildPosition(i), child.Position()) << "child " << i;
    }
    // The farthest child, worked out from the children themselves.
    const GameObject::ChildReach reach = group.FarthestChild();
    int farthest = -1;
    float best = -1;
    for (int i = 0; i < group.ChildCount(); ++i) {
        const float d = glm::distance(group.Child(i)->Position(), group.Position());
        if (d > best) {
            farthest = i;
            best = d;
        }
    }
    if (farthest < 0) {
        EXPECT_EQ(reach.index, -1);
        return;
    }
    ASSERT_GE(reach.index, 0);
    // Both ways of working out a distance round a little differently.
    const float tolerance = 1e-5f * std::max(best, 1.0f);
    EXPECT_NEAR(reach.distance, best, tolerance);
    EXPECT_NEAR(glm::distance(group.Child(reach.index)->Position(), group.Position()), best,
                tolerance);
}

TEST(Children, OrderIndicesAndPositionsSurviveAnyMixOfChanges) {
    World world;
    GameObject& group = world.CreateObject("group");
    group.SetLocalPosition({1, 2, 3});
    group.SetLocalEulerAngles({0, 30, 0});
    std::vector<GameObject*> loose;
    for (int i = 0; i < 40; ++i) {
        GameObject& o = world.CreateObject("o");
        o.SetLocalPosition({static_cast<float>(i), 0, 0});
        loose.push_back(&o);
    }
    std::vector<GameObject*> members;
    Random random(7);
    for (int round = 0; round < 3000; ++round) {
        const int action = random.Range(0, 7);
        if (action <= 1 && !loose.empty()) {  // join at the back, keeping or not the placement
            const size_t k = static_cast<size_t>(random.Range(0, static_cast<int>(loose.size())));
            loose[k]->SetParent(&group, action == 0);
            members.push_back(loose[k]);
            loose.erase(loose.begin() + static_cast<std::ptrdiff_t>(k));
        } else if (action <= 4 && !members.empty()) {  // leave from the front, the back or within
            const int n = static_cast<int>(members.size());
            const int k = action == 2   ? std::min(1, n - 1)
                          : action == 3 ? n - 1
                                        : random.Range(0, n);
            GameObject* m = members[static_cast<size_t>(k)];
            m->SetParent(nullptr);
            members.erase(members.begin() + k);
            loose.push_back(m);
        } else if (action == 5 && !members.empty()) {  // a member moves in or out
            GameObject* m =
                members[static_cast<size_t>(random.Range(0, static_cast<int>(members.size())))];
            m->SetLocalPosition({static_cast<float>(random.Range(-20, 21)), 1, -1});
        } else if (action == 6) {  // the group moves, turns or grows
            group.SetLocalPosition({static_cast<float>(round % 10), 2, 3});
            if (round % 5 == 0) group.SetLocalEulerAngles({0, static_cast<float>(round), 0});
            if (round % 7 == 0) group.SetLocalScale(Vec3(1 + static_cast<float>(round % 3)));
        }
        ExpectMatches(group, members);
        if (HasFailure()) return;
    }
    // A destroyed member leaves its place at the end of the frame; the others close up.
    while (members.size() < 5) {
        loose.back()->SetParent(&group);
        members.push_back(loose.back());
        loose.pop_back();
    }
    world.Destroy(*members[2]);
    world.Frame(16667);
    members.erase(members.begin() + 2);
    ExpectMatches(group, members);
}

TEST(Children, TheFarthestChildIsTheFirstOfEquals) {
    World world;
    GameObject& group = world.CreateObject("group");
    group.SetLocalPosition({10, 0, 10});
    group.SetLocalEulerAngles({0, 30, 0});
    EXPECT_EQ(group.FarthestChild().index, -1);
    auto join = [&](Vec3 p) -> GameObject& {
        GameObject& o = world.CreateObject("member", &group);
        o.SetLocalPosition(p);
        return o;
    };
    GameObject& a = join({3, 0, 4});
    GameObject& b = join({3, 0, 4});
    GameObject& c = join({1, 0, 0});
    auto expect = [&](int index, float distance, const char* when) {
        const GameObject::ChildReach reach = group.FarthestChild();
        EXPECT_EQ(reach.index, index) << when;
        EXPECT_NEAR(reach.distance, distance, 1e-5f) << when;
    };
    expect(0, 5, "two equally far");
    join({3, 0, 4});
    expect(0, 5, "a later one as far");
    a.SetLocalPosition({1, 0, 0});
    expect(1, 5, "the first moved inwards");
    c.SetLocalPosition({0, 0, 9});
    expect(2, 9, "another moved outwards");
    b.SetParent(nullptr);
    expect(1, 9, "one before it left");
    group.SetLocalScale({2, 2, 2});
    expect(1, 18, "the group grew");
    group.SetLocalEulerAngles({0, 75, 0});
    expect(1, 18, "the group turned");
}

TEST(Children, ReadingPastTheLastChildThrows) {
    World world;
    GameObject& group = world.CreateObject("group");
    world.CreateObject("member", &group);
    EXPECT_NO_THROW(group.Child(0));
    EXPECT_THROW(group.Child(1), std::out_of_range);
    EXPECT_THROW(group.Child(-1), std::out_of_range);
    EXPECT_THROW(group.ChildPosition(1), std::out_of_range);
}

}  // namespace
}  // namespace hw
