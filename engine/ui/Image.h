// A coloured image filling its element's rectangle. The sprite names a built-in shape ("" or
// "square", "rounded", "circle", "ring", "star", "heart"); fillAmount shows a part of it, filled
// from the left, from the bottom or clockwise from the top.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace hw {

enum class FillMethod { horizontal, vertical, radial };

class Image : public Component {
  public:
    bool enabled = true;
    Vec4 color{1, 1, 1, 1};
    std::string sprite;
    float fillAmount = 1;  // 0..1
    FillMethod fillMethod = FillMethod::horizontal;

    static void Describe(TypeBuilder<Image>& t);
};

}  // namespace hw

HW_ENUM_NAMES(hw::FillMethod, "horizontal", "vertical", "radial");
