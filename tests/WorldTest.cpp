#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace hw {
namespace {

// With nothing in it a world still keeps time, and makes nothing up: no objects, no scene, no
// log lines.
TEST(World, AnEmptyWorldRunsItsFramesWithNothingInIt) {
    World w;
    w.GetLog().SetEcho(false);
    w.Frame(16667);
    w.Frame(16667);
    EXPECT_EQ(w.Time().FrameCount(), 2);
    EXPECT_EQ(w.Time().Now(), 2 * 16667);
    EXPECT_EQ(w.ObjectCount(), 0u);
    EXPECT_TRUE(w.Roots().empty());
    EXPECT_EQ(w.FindByName(""), nullptr);
    EXPECT_EQ(w.FindWithTag("Untagged"), nullptr);
    EXPECT_EQ(w.ActiveSceneIndex(), -1);
    EXPECT_TRUE(w.GetLog().Lines().empty());
}

// A service set to nothing is gone, and the world makes a fresh one when it is next asked for.
TEST(World, AServiceSetToNothingIsGone) {
    struct Tally {
        int n = 0;
    };
    World w;
    w.SetService(std::make_shared<Tally>()).n = 3;
    ASSERT_NE(w.FindService<Tally>(), nullptr);
    EXPECT_EQ(w.FindService<Tally>()->n, 3);
    w.SetService<Tally>(nullptr);
    EXPECT_EQ(w.FindService<Tally>(), nullptr);
    EXPECT_EQ(w.Service<Tally>().n, 0);
}

}  // namespace
}  // namespace hw
