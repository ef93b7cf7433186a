// Re-parenting in the frame of a destruction: a destroyed object leaves at the end of the frame
// wherever it was moved to, and an object moved under a destroyed parent leaves with it.
#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace hw {
namespace {

TEST(DestroyAndReparent, DestroyedStaysDestroyedAndMovedUnderADestroyedParentLeavesWithIt) {
    World world;
    GameObject& doomed = world.CreateObject("Doomed");
    GameObject& rescued = world.CreateObject("Rescued", &doomed);
    GameObject& keeper = world.CreateObject("Keeper");
    GameObject& newcomer = world.CreateObject("Newcomer");
    const ObjectRef rescuedRef = rescued.Handle();
    const ObjectRef newcomerRef = newcomer.Handle();
    const ObjectRef keeperRef = keeper.Handle();

    world.Destroy(doomed);
    rescued.SetParent(&keeper);   // taken out of the destroyed tree
    newcomer.SetParent(&doomed);  // put into it
    EXPECT_TRUE(rescued.IsDestroyPending());
    EXPECT_TRUE(newcomer.IsDestroyPending());
    world.Frame(16667);

    EXPECT_FALSE(rescuedRef);
    EXPECT_FALSE(newcomerRef);
    ASSERT_TRUE(keeperRef);
    EXPECT_EQ(keeperRef->ChildCount(), 0);
    EXPECT_EQ(world.ObjectCount(), 1u);
}

}  // namespace
}  // namespace hw
