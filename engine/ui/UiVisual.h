// What the interface draw list asks of the components it draws. An interface component that shows
// something (an image, a text, a slider, the joystick) implements this beside `Component`; the
// draw list knows them only through it.
//
// The components of one element are drawn in layers: the face (its image) first, then the
// widgets' own drawing, then the label (its text); within a layer in component order. Before the
// face is drawn, every visual of the element may tint it (a button held down darkens it).
#pragma once

#include <vector>

#include "engine/ui/UiItem.h"

namespace hw {

enum class UiLayer { face, content, label };

// Where an element is on the screen, for its components to draw in.
struct UiElementFrame {
    ScreenRect rect;
    Vec2 pixelsPerUnit{1, 1};
    float angle = 0;  // degrees, the sum of the z rotations up to the canvas
    Vec2 pivot{0, 0};
    Vec4 faceTint{1, 1, 1, 1};  // the product of the tints of the element's visuals
};

class UiVisual {
  public:
    virtual ~UiVisual() = default;

    virtual UiLayer Layer() const { return UiLayer::content; }
    // A colour factor for the element's face.
    virtual Vec4 FaceTint() const { return Vec4(1); }
    // Appends this component's items.
    virtual void AddUiItems(const UiElementFrame& frame, std::vector<UiItem>& out) = 0;
};

}  // namespace hw
