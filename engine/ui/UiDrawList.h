// The interface as flat drawing items, gathered from every active canvas in sort order: coloured
// quads with a built-in sprite shape and fill, and text runs. Built once per frame in the render
// phase after the scene; the window's renderer draws the items in order.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace hw {

class World;

enum class UiSprite { square, rounded, circle, ring, star, heart };

struct UiItem {
    enum class Kind { quad, text } kind = Kind::quad;
    ScreenRect rect;
    float angle = 0;   // degrees, counter-clockwise on screen, about `pivot`
    Vec2 pivot{0, 0};  // screen pixels
    Vec4 color{1, 1, 1, 1};
    // Quads.
    UiSprite sprite = UiSprite::square;
    FillMethod fillMethod = FillMethod::horizontal;
    float fill = 1;
    // Texts.
    std::string text;
    float fontSize = 0;  // pixels
    TextAlign align = TextAlign::center;
};

UiSprite SpriteFromName(const std::string& name);

// Fills `out` (reusing its storage) with the interface of the world.
void BuildUiDrawList(World& world, std::vector<UiItem>& out);

}  // namespace hw
