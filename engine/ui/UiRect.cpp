#include "engine/ui/UiRect.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScreenOverlay.h"

namespace hw {

namespace {
struct Placement {
    Vec2 anchorMin, anchorMax, pivot, position, size;
};

template <class R>
Placement PlacementOf(const R& r) {
    return {r.anchorMin, r.anchorMax, r.pivot, r.position, r.size};
}

// Lays out `element` inside its parent's frame: its own rectangle and its children's units.
void PlaceIn(const UiRect& element, const ScreenRect& parent, Vec2 parentUnit, bool landscape,
             ScreenRect& rect, Vec2& unit) {
    const LandscapeRect* other = landscape ? element.Object().Get<LandscapeRect>() : nullptr;
    const Placement p = other ? PlacementOf(*other) : PlacementOf(element);
    const Vec2 span = parent.Size();
    const Vec2 boxMin = parent.min + p.anchorMin * span;
    const Vec2 boxMax = parent.min + p.anchorMax * span;
    const Vec2 scale(element.Object().LocalScale());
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
    t.Name("UiRect")
        .Field("anchorMin", &UiRect::anchorMin)
        .Field("anchorMax", &UiRect::anchorMax)
        .Field("pivot", &UiRect::pivot)
        .Field("position", &UiRect::position)
        .Field("size", &UiRect::size);
}

HW_REGISTER_COMPONENT(UiRect);

void LandscapeRect::Describe(TypeBuilder<LandscapeRect>& t) {
    t.Name("LandscapeRect")
        .Field("anchorMin", &LandscapeRect::anchorMin)
        .Field("anchorMax", &LandscapeRect::anchorMax)
        .Field("pivot", &LandscapeRect::pivot)
        .Field("position", &LandscapeRect::position)
        .Field("size", &LandscapeRect::size);
}

HW_REGISTER_COMPONENT(LandscapeRect);

}  // namespace hw
