// The placement of an interface element on its canvas: anchors as fractions of the parent's
// rectangle (so a layout fits any portrait screen), a pivot, an offset and a size in canvas units.
// Screen coordinates are pixels with the origin at the top left and y growing downwards, like the
// pointer's. The object's local scale scales the element (and its children) about its pivot.
// A canvas spans the screen's safe area (engine/ui/ScreenOverlay.h), not the strip a banner keeps.
// An element that needs another place when the screen is wider than tall carries a
// `LandscapeRect` beside its `UiRect`: its fields then replace the UiRect's.
#pragma once

#include "engine/core/Component.h"

namespace hw {

class Canvas;

struct ScreenRect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return 0.5f * (min + max); }
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// Where an element sits in its parent's rectangle.
struct UiPlacement {
    Vec2 anchorMin{0.5f, 0.5f};  // (0, 0) is the parent's top left, (1, 1) its bottom right
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};  // the point of the element that sits at the anchor
    Vec2 position{0, 0};     // offset of the pivot from the anchor point, canvas units
    Vec2 size{100, 100};     // added to the span between the anchors, canvas units
};

class UiRect : public Component, public UiPlacement {
  public:
    // The element's rectangle on the screen, in pixels.
    ScreenRect Rect() const;
    // Pixels per canvas unit for this element's contents (canvas scale times the local scales).
    Vec2 PixelsPerUnit() const;
    // The canvas the element belongs to (nearest ancestor with a Canvas), or nullptr.
    Canvas* GetCanvas() const;
    // The point of the element under a screen point, in canvas units from its pivot (y down);
    // false when the element is not on a canvas.
    bool ScreenPointToLocal(Vec2 screen, Vec2& local) const;
    // Whether a screen point falls inside the element's rectangle.
    bool Contains(Vec2 screen) const { return Rect().Contains(screen); }

    static void Describe(TypeBuilder<UiRect>& t);
};

// The placement an element takes instead of its UiRect's while the safe area is wider than tall.
class LandscapeRect : public Component, public UiPlacement {
  public:
    static void Describe(TypeBuilder<LandscapeRect>& t);
};

// The rectangle and pixels-per-unit an element's children are laid out in: its own rectangle, or
// the safe area for a canvas (or an object with no interface rectangle).
void LayoutFrameOf(const GameObject& object, ScreenRect& rect, Vec2& pixelsPerUnit);

}  // namespace hw
