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

// Where the interface hides everything drawn before it (the scene and the items before): the
// index of the last item that covers a screen of `screen` pixels opaquely, or `items.size()` when
// none does.
size_t LastScreenCover(const std::vector<UiItem>& items, Vec2 screen);

}  // namespace hw
