/*
 * Builds drawing items with their defaults filled in, and tells whether an item surely hides what
 * lies beneath it, the test behind `LastScreenCover`.
 */
#include "engine/ui/UiItem.h"

namespace hw {

UiSprite SpriteFromName(const std::string& name) {
    if (name == "rounded") return UiSprite::rounded;
    if (name == "circle") return UiSprite::circle;
    if (name == "ring") return UiSprite::ring;
    if (name == "star") return UiSprite::star;
    if (name == "heart") return UiSprite::heart;
    return UiSprite::square;
}

bool Opaque(const UiItem& item) {
    // Shapes other than the square leave parts of the rectangle unpainted, and so does a partial
    // fill.
    return item.kind == UiItem::Kind::quad && item.sprite == UiSprite::square && item.fill >= 1 &&
           item.color.a >= 1;
}

bool CoversScreen(const UiItem& item, Vec2 screen) {
    // `rect` holds the bounds before turning, so its edges prove coverage only at angle 0; a
    // turned item counts as not covering, however large.
    return Opaque(item) && item.angle == 0 && item.rect.min.x <= 0 && item.rect.min.y <= 0 &&
           item.rect.max.x >= screen.x && item.rect.max.y >= screen.y;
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
