// The children of an object: their order, sibling indices and the world positions read from the
// parent's list agree with the children themselves through any mix of joins, departures from the
// front, middle and back, moves and removals.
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
        EXPECT_EQ(group.ChildLocalPositions()[static_cast<size_t>(i)], child.LocalPosition());
    }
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
        const int action = random.Range(0, 6);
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
        } else if (!members.empty()) {  // a member moves
            GameObject* m =
                members[static_cast<size_t>(random.Range(0, static_cast<int>(members.size())))];
            m->SetLocalPosition({static_cast<float>(round), 1, -1});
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
