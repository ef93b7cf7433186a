/*
 * Builds drawing items from a few values and maps sprite names to shapes; fields that belong to
 * the other kind of item keep their defaults.
 */
#include "engine/ui/UiItem.h"

namespace hw {

UiSprite SpriteFromName(const std::string& name) {
    if (name == "rounded") return UiSprite::rounded;
    if (name == "circle") return UiSprite::circle;
    if (name == "ring") return UiSprite::ring;
    if (name == "star") return UiSprite::star;
    if (name == "heart") return UiSprite::heart;
    // "square" and the empty name end here too, without an error.
    return UiSprite::square;
}

UiItem UiQuad(ScreenRect rect, Vec4 color, UiSprite sprite) {
    UiItem item;
    item.rect = rect;
    item.pivot = rect.Center();
    item.color = color;
    item.sprite = sprite;
    return item;
}

UiItem UiText(ScreenRect rect, std::string text, float fontSize, Vec4 color, TextAlign align) {
    UiItem item;
    // A new item is a quad until told otherwise.
    item.kind = UiItem::Kind::text;
    item.rect = rect;
    item.pivot = rect.Center();
    item.text = std::move(text);
    item.fontSize = fontSize;
    item.color = color;
    item.align = align;
    return item;
}

}  // namespace hw
