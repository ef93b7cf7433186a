// The interface as flat drawing items (engine/ui/UiItem.h), gathered from every active canvas in
// sort order, each element's visuals (engine/ui/UiVisual.h) in drawing order. Built once per frame
// in the render phase after the scene; the window's renderer draws the items in order.
#pragma once

#include <vector>

#include "engine/ui/UiItem.h"

namespace hw {

class World;

// Fills `out` (reusing its storage) with the interface of the world.
void BuildUiDrawList(World& world, std::vector<UiItem>& out);

}  // namespace hw
