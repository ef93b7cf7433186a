/*
 * Computes where elements sit on the screen, afresh on each call, with nothing cached. Layout
 * climbs to the nearest canvas or the root, then applies PlaceIn on the way back down, so each
 * element is placed inside a parent that is already resolved. The public methods are thin readers
 * of that one result.
 */
#include "engine/ui/UiRect.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace hw {

namespace {
// Lays out `element` inside its parent's frame: its own rectangle and its children's units.
void PlaceIn(const UiRect& element, const ScreenRect& parent, Vec2 parentUnit, ScreenRect& rect,
             Vec2& unit) {
    const Vec2 span = parent.Size();
    const Vec2 boxMin = parent.min + element.anchorMin * span;
    const Vec2 boxMax = parent.min + element.anchorMax * span;
    const Vec2 scale(element.Object().LocalScale());
    // Across a parent of 0 to 1000 at unit 2, with centred anchors and pivot, position 10, size
    // 100 and scale 0.5: the anchor is 500 + 20 = 520, the size 200 * 0.5 = 100, the rectangle 470
    // to 570 and the children's unit 1. Scale leaves the pivot point where it was.
    const Vec2 anchor = boxMin + (boxMax - boxMin) * element.pivot + element.position * parentUnit;
    const Vec2 size = ((boxMax - boxMin) + element.size * parentUnit) * scale;
    rect.min = anchor - element.pivot * size;
    rect.max = rect.min + size;
    unit = parentUnit * scale;
}

void Layout(const GameObject& object, ScreenRect& rect, Vec2& unit) {
    // A canvas starts a new frame: its ancestors and any UiRect on the same object have no effect.
    if (const auto* canvas = object.Get<Canvas>()) {
        rect = {Vec2(0, 0), object.GetWorld().ScreenSize()};
        unit = Vec2(canvas->Scale());
        return;
    }
    if (object.Parent()) {
        Layout(*object.Parent(), rect, unit);
    } else {
        rect = {Vec2(0, 0), object.GetWorld().ScreenSize()};
        unit = Vec2(1);
    }
    if (const auto* element = object.Get<UiRect>()) {
        const ScreenRect parent = rect;
        PlaceIn(*element, parent, unit, rect, unit);
    }
}
}  // namespace

void LayoutFrameOf(const GameObject& object, ScreenRect& rect, Vec2& pixelsPerUnit) {
    Layout(object, rect, pixelsPerUnit);
}

ScreenRect UiRect::Rect() const {
    ScreenRect rect;
    Vec2 unit;
    Layout(Object(), rect, unit);
    return rect;
}

Vec2 UiRect::PixelsPerUnit() const {
    ScreenRect rect;
    Vec2 unit;
    Layout(Object(), rect, unit);
    return unit;
}

Canvas* UiRect::GetCanvas() const {
    for (GameObject* o = Object().Parent(); o; o = o->Parent())
        if (auto* c = o->Get<Canvas>()) return c;
    return nullptr;
}

bool UiRect::ScreenPointToLocal(Vec2 screen, Vec2& local) const {
    if (!GetCanvas()) return false;
    ScreenRect rect;
    Vec2 unit;
    Layout(Object(), rect, unit);
    const Vec2 pivotPoint = rect.min + rect.Size() * pivot;
    // The unit includes the element's own scale: with the pivot at 520 and unit 2, screen x 560
    // gives 20.
    local = (screen - pivotPoint) / unit;
    return true;
}

void UiRect::Describe(TypeBuilder<UiRect>& t) {
    t.Name("UiRect")
        .Field("anchorMin", &UiRect::anchorMin)
        .Field("anchorMax", &UiRect::anchorMax)
        .Field("pivot", &UiRect::pivot)
        .Field("position", &UiRect::position)
        .Field("size", &UiRect::size);
}

HW_REGISTER_COMPONENT(UiRect);

}  // namespace hw
