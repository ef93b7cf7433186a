// One flat drawing item of the interface: a coloured quad with a built-in sprite shape and fill,
// or a text run. Widgets describe themselves as these items; the window's renderer draws them.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace hw {

enum class UiSprite { square, rounded, circle, ring, star, heart };
enum class FillMethod { horizontal, vertical, radial };
enum class TextAlign { left, center, right };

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

// Whether the item paints every pixel of its rectangle in an opaque colour (a square filled
// whole, not see-through): what lies beneath it does not show.
bool Opaque(const UiItem& item);
// Whether the item paints every pixel of a screen of `screen` pixels opaquely.
bool CoversScreen(const UiItem& item, Vec2 screen);

// The sprite of a name ("" or "square", "rounded", "circle", "ring", "star", "heart"); an unknown
// name is a square.
UiSprite SpriteFromName(const std::string& name);

// A quad turning about its centre.
UiItem UiQuad(ScreenRect rect, Vec4 color, UiSprite sprite);
// A text run turning about the centre of its rectangle.
UiItem UiText(ScreenRect rect, std::string text, float fontSize, Vec4 color, TextAlign align);
// The rectangle of half-size `half` around `center`.
inline ScreenRect Around(Vec2 center, Vec2 half) {
    return {center - half, center + half};
}

}  // namespace hw
