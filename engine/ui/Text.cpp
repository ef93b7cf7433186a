/*
 * Turns the label into one text item for the draw list, scaling its font size from canvas units to
 * pixels.
 */
#include "engine/ui/Text.h"

namespace hw {

void Text::AddUiItems(const UiElementFrame& frame, std::vector<UiItem>& out) {
    if (text.empty()) return;
    UiItem t = UiText(frame.rect, text, fontSize * frame.pixelsPerUnit.y, color, alignment);
    t.angle = frame.angle;
    // UiText pivots about the rectangle's centre, so the element's own pivot has to replace it.
    t.pivot = frame.pivot;
    out.push_back(std::move(t));
}

void Text::Describe(TypeBuilder<Text>& t) {
    t.Name("Text")
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("color", &Text::color)
        .Field("alignment", &Text::alignment);
}

HW_REGISTER_COMPONENT(Text);

}  // namespace hw
