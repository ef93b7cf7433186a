#include <gtest/gtest.h>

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

}  // namespace
}  // namespace hw
