/*
 * Works out where interface elements lie on the screen. Each query climbs from the object to the
 * nearest Canvas, or to the root, takes the safe area there, and on the way back down narrows the
 * rectangle and the pixels per unit at every object with a UiRect. Nothing is cached, so a changed
 * field or scale shows in the next query.
 */
#include "engine/ui/UiRect.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScreenOverlay.h"

namespace hw {

namespace {
// The five placement fields of a component that is a UiPlacement.
template <class R>
void PlacementFields(TypeBuilder<R>& t) {
    t.Field("anchorMin", static_cast<Vec2 R::*>(&R::anchorMin))
        .Field("anchorMax", static_cast<Vec2 R::*>(&R::anchorMax))
        .Field("pivot", static_cast<Vec2 R::*>(&R::pivot))
        .Field("position", static_cast<Vec2 R::*>(&R::position))
        .Field("size", static_cast<Vec2 R::*>(&R::size));
}

// Lays out `element` inside its parent's frame: its own rectangle and its children's units.
void PlaceIn(const UiRect& element, const ScreenRect& parent, Vec2 parentUnit, bool landscape,
             ScreenRect& rect, Vec2& unit) {
    // A LandscapeRect replaces the five fields together, so a field left alone in it takes its own
    // default, not the UiRect's value.
    const LandscapeRect* other = landscape ? element.Object().Get<LandscapeRect>() : nullptr;
    const UiPlacement& p = other ? static_cast<const UiPlacement&>(*other) : element;
    const Vec2 span = parent.Size();
    const Vec2 boxMin = parent.min + p.anchorMin * span;
    const Vec2 boxMax = parent.min + p.anchorMax * span;
    const Vec2 scale(element.Object().LocalScale());
    // Example on one axis: parent 0 to 400, both anchors 0.5, pivot 0.5, position 10, size 100, 2
    // pixels per unit, scale 1. The box is the point 200, the anchor 220, the size 200, so the
    // rectangle runs from 120 to 320.
    const Vec2 anchor = boxMin + (boxMax - boxMin) * p.pivot + p.position * parentUnit;
    const Vec2 size = ((boxMax - boxMin) + p.size * parentUnit) * scale;
    rect.min = anchor - p.pivot * size;
    rect.max = rect.min + size;
    unit = parentUnit * scale;
}

void Layout(const GameObject& object, const ScreenRect& safe, ScreenRect& rect, Vec2& unit) {
    if (const auto* canvas = object.Get<Canvas>()) {
        rect = safe;
        unit = Vec2(canvas->Scale());
        return;
    }
    if (object.Parent()) {
        // An ancestor without a UiRect passes its parent's frame on unchanged, and its local scale
        // is not applied.
        Layout(*object.Parent(), safe, rect, unit);
    } else {
        rect = safe;
        unit = Vec2(1);
    }
    if (const auto* element = object.Get<UiRect>()) {
        const ScreenRect parent = rect;
        const Vec2 area = safe.Size();
        PlaceIn(*element, parent, unit, area.x > area.y, rect, unit);
    }
}

void Layout(const GameObject& object, ScreenRect& rect, Vec2& unit) {
    Layout(object, SafeArea(object.GetWorld()), rect, unit);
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
    // The search starts at the parent, so a Canvas on the object itself does not count.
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
    local = (screen - pivotPoint) / unit;
    return true;
}

void UiRect::Describe(TypeBuilder<UiRect>& t) {
    t.Name("UiRect");
    PlacementFields(t);
}

HW_REGISTER_COMPONENT(UiRect);

void LandscapeRect::Describe(TypeBuilder<LandscapeRect>& t) {
    t.Name("LandscapeRect");
    PlacementFields(t);
}

HW_REGISTER_COMPONENT(LandscapeRect);

}  // namespace hw
