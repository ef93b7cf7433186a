/*
 * Flattens the world's interface into one list in painting order: canvases by sort order, their
 * elements in subtree order, each element's visuals by layer, and the overlay's painters last. It
 * also works out the part of the screen left free by the overlay. Position in the list decides
 * what covers what, so the sorts must keep ties in their incoming order.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScreenOverlay.h"
#include "engine/ui/UiVisual.h"

namespace hw {

namespace {

// Rotation of an element on screen: the sum of the z rotations up to its canvas.
float ScreenAngle(const GameObject& object) {
    // The canvas's own rotation is left out. A child at -30 under a parent at 90 gets 60.
    float angle = 0;
    for (const GameObject* o = &object; o && !o->Get<Canvas>(); o = o->Parent())
        angle += o->LocalEulerAngles().z;
    return angle;
}

void AddCanvas(Canvas& canvas, std::vector<UiItem>& out) {
    std::vector<GameObject*> elements;
    CollectActiveSubtree(canvas.Object(), elements);
    std::vector<UiVisual*> visuals;
    for (GameObject* o : elements) {
        const auto* element = o->Get<UiRect>();
        if (!element) continue;
        visuals.clear();
        for (const auto& c : o->Components())
            if (auto* visual = dynamic_cast<UiVisual*>(c.get())) visuals.push_back(visual);
        if (visuals.empty()) continue;
        std::stable_sort(visuals.begin(), visuals.end(), [](const UiVisual* a, const UiVisual* b) {
            return a->Layer() < b->Layer();
        });
        UiElementFrame frame;
        frame.rect = element->Rect();
        frame.pixelsPerUnit = element->PixelsPerUnit();
        frame.angle = ScreenAngle(*o);
        frame.pivot = frame.rect.min + frame.rect.Size() * element->pivot;
        // Every tint is multiplied in before the first visual adds its items, so a face drawn
        // early still gets the tint of a visual that comes later.
        for (const UiVisual* visual : visuals) frame.faceTint *= visual->FaceTint();
        for (UiVisual* visual : visuals) visual->AddUiItems(frame, out);
    }
}

}  // namespace

void BuildUiDrawList(World& world, std::vector<UiItem>& out) {
    out.clear();
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : ShownEntry<Canvas>::All(world))
        if (canvas->Object().ActiveInHierarchy()) canvases.push_back(canvas);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* canvas : canvases) AddCanvas(*canvas, out);
    // Only looks the overlay up, so a world without one is not given one by drawing.
    if (const auto* overlay = world.FindService<ScreenOverlay>())
        overlay->Paint(world.ScreenSize(), out);
}

ScreenRect SafeArea(const World& world) {
    const Vec2 screen = world.ScreenSize();
    const auto* overlay = world.FindService<ScreenOverlay>();
    // Strips totalling 700 pixels on a screen 1000 high are cut to 500.
    const float kept =
        overlay ? std::clamp(overlay->ReservedBottom(screen), 0.0f, 0.5f * screen.y) : 0.0f;
    return {Vec2(0, 0), Vec2(screen.x, screen.y - kept)};
}

size_t LastScreenCover(const std::vector<UiItem>& items, Vec2 screen) {
    // Searches from the end, so the first hit is the topmost cover. The decrement sits in the test
    // because `size_t` cannot go below zero; an empty list returns 0, its size.
    for (size_t i = items.size(); i-- > 0;)
        if (CoversScreen(items[i], screen)) return i;
    return items.size();
}

ScreenOverlay& ScreenOverlay::Of(World& world) {
    if (auto* overlay = world.FindService<ScreenOverlay>()) return *overlay;
    return world.SetService(std::make_shared<ScreenOverlay>());
}

}  // namespace hw
