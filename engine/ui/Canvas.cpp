#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Interactive.h"
#include "engine/ui/ScreenOverlay.h"

namespace hw {

void CollectActiveSubtree(GameObject& root, std::vector<GameObject*>& out) {
    // An inactive object cuts off its whole branch, so its descendants are not listed either.
    if (!root.ActiveInHierarchy()) return;
    out.push_back(&root);
    for (GameObject* child : root.Children()) CollectActiveSubtree(*child, out);
}

float Canvas::Scale() const {
    // By the shorter side of the safe area: a layout made for a portrait phone keeps its size in
    // landscape, and its height fits above a banner there.
    const Vec2 area = SafeArea(GetWorld()).Size();
    const float side = std::min(area.x, area.y);
    return referenceWidth > 0 && side > 0 ? side / referenceWidth : 1.0f;
}

Component* Canvas::InteractiveAt(Vec2 screen) const {
    std::vector<GameObject*> elements;
    CollectActiveSubtree(Object(), elements);
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        for (const auto& c : (*it)->Components())
            if (const auto* widget = dynamic_cast<const Interactive*>(c.get());
                widget && widget->HitTest(screen))
                return c.get();
    return nullptr;
}

Component* Canvas::BackKeyTarget() const {
    std::vector<GameObject*> elements;
    CollectActiveSubtree(Object(), elements);
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        for (const auto& c : (*it)->Components())
            if (const auto* widget = dynamic_cast<const Interactive*>(c.get());
                widget && widget->AnswersBack())
                return c.get();
    return nullptr;
}

bool Canvas::CoveredAt(Vec2 screen) const {
    // Canvases are drawn in sort order, those of equal order in the order they are listed.
    bool above = false;
    for (const Canvas* other : ShownEntry<Canvas>::All(GetWorld())) {
        if (other == this) {
            above = true;
            continue;
        }
        // Equal orders are settled by list position: with A listed before B, B covers A because
        // `above` is already true when B is reached, while A, met before `this`, does not cover B.
        const bool drawnLater =
            other->sortOrder > sortOrder || (above && other->sortOrder == sortOrder);
        if (drawnLater && other->Object().ActiveInHierarchy() && other->InteractiveAt(screen))
            return true;
    }
    return false;
}

Component* Canvas::TopmostBackKeyTarget(World& world) {
    // The canvases from the one drawn last: higher sort orders, then later in the list.
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : ShownEntry<Canvas>::All(world))
        if (canvas->Object().ActiveInHierarchy()) canvases.push_back(canvas);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if (Component* target = (*it)->BackKeyTarget()) return target;
    return nullptr;
}

void Canvas::OnFrame() {
    InputState& input = GetWorld().Input();
    // Whichever canvas runs first hands the key to the topmost answer on any canvas: a dialog
    // over the screen answers it, not the screen beneath.
    if (input.back)
        if (Component* target = TopmostBackKeyTarget(GetWorld())) {
            input.back = false;  // one screen goes back per press
            dynamic_cast<Interactive&>(*target).OnBack();
        }
    const PointerState& pointer = input.pointer;
    if (pointer.pressed) {
        pressed_.Reset();
        // A press goes to the topmost element under the finger, over all canvases.
        if (Component* hit = InteractiveAt(pointer.position); hit && !CoveredAt(pointer.position)) {
            pressed_ = hit->Handle<Component>();
            dynamic_cast<Interactive&>(*hit).OnPress(pointer.position);
        }
    }
    Component* target = pressed_.Get();
    if (!target) return;
    auto& widget = dynamic_cast<Interactive&>(*target);
    if (pointer.held || pointer.released) widget.OnDrag(pointer.position);
    if (!pointer.released) return;
    pressed_.Reset();
    if (target->Object().ActiveInHierarchy()) widget.OnRelease(pointer.position);
}

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.Name("Canvas")
        .Field("referenceWidth", &Canvas::referenceWidth)
        .Field("sortOrder", &Canvas::sortOrder);
}

HW_REGISTER_COMPONENT(Canvas);

}  // namespace hw
