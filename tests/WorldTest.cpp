#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace hw {
namespace {

TEST(World, Empty) {
    World w;
    w.Frame(16667);
    EXPECT_EQ(w.ObjectCount(), 0u);
}

}  // namespace
}  // namespace hw
