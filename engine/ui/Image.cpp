/*
 * Draws the element's rectangle as one quad built from the image's fields, and lets the image take
 * presses when blocksPointer is set.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/ui/UiRect.h"

namespace hw {

void Image::AddUiItems(const UiElementFrame& frame, std::vector<UiItem>& out) {
    if (!enabled) return;
    UiItem q = UiQuad(frame.rect, color * frame.faceTint, SpriteFromName(sprite));
    // A fillAmount of 1.3 draws as a full image and -0.2 as an empty one; the field itself is left
    // unchanged.
    q.fill = std::clamp(fillAmount, 0.0f, 1.0f);
    q.fillMethod = fillMethod;
    q.angle = frame.angle;
    q.pivot = frame.pivot;
    out.push_back(q);
}

// Does not look at `enabled`, which governs drawing alone.
bool Image::HitTest(Vec2 screen) const {
    const auto* rect = Object().Get<UiRect>();
    return blocksPointer && rect && rect->Contains(screen);
}

void Image::Describe(TypeBuilder<Image>& t) {
    t.Name("Image")
        .Field("enabled", &Image::enabled)
        .Field("color", &Image::color)
        .Field("sprite", &Image::sprite)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillMethod", &Image::fillMethod)
        .Field("blocksPointer", &Image::blocksPointer);
}

HW_REGISTER_COMPONENT(Image);

}  // namespace hw
