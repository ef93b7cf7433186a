// A coloured image filling its element's rectangle. The sprite names a built-in shape ("" or
// "square", "rounded", "circle", "ring", "star", "heart"); fillAmount shows a part of it, filled
// from the left, from the bottom or clockwise from the top. An image that blocks the pointer
// takes the presses that land on it and does nothing with them: the backdrop of a panel keeps
// the buttons beneath it from being pressed through it.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Interactive.h"
#include "engine/ui/UiVisual.h"

namespace hw {

class Image : public Component, public Interactive, public UiVisual {
  public:
    bool enabled = true;
    Vec4 color{1, 1, 1, 1};
    std::string sprite;
    float fillAmount = 1;  // 0..1
    FillMethod fillMethod = FillMethod::horizontal;
    bool blocksPointer = false;

    bool HitTest(Vec2 screen) const override;
    UiLayer Layer() const override { return UiLayer::face; }
    void AddUiItems(const UiElementFrame& frame, std::vector<UiItem>& out) override;

    static void Describe(TypeBuilder<Image>& t);
};

}  // namespace hw

HW_ENUM_NAMES(hw::FillMethod, "horizontal", "vertical", "radial");
