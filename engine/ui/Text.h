// A text label drawn inside its element's rectangle with the bundled font.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/UiVisual.h"

namespace hw {

class Text : public Component, public UiVisual {
  public:
    std::string text;
    float fontSize = 36;  // canvas units
    Vec4 color{1, 1, 1, 1};
    TextAlign alignment = TextAlign::center;

    void SetText(std::string value) { text = std::move(value); }

    UiLayer Layer() const override { return UiLayer::label; }
    void AddUiItems(const UiElementFrame& frame, std::vector<UiItem>& out) override;

    static void Describe(TypeBuilder<Text>& t);
};

}  // namespace hw

HW_ENUM_NAMES(hw::TextAlign, "left", "center", "right");
