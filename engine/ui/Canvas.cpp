#include "engine/ui/Canvas.h"

#include "engine/core/World.h"
#include "engine/ui/Interactive.h"

namespace hw {

void CollectActiveSubtree(GameObject& root, std::vector<GameObject*>& out) {
    if (!root.ActiveInHierarchy()) return;
    out.push_back(&root);
    for (GameObject* child : root.Children()) CollectActiveSubtree(*child, out);
}

float Canvas::Scale() const {
    const float width = GetWorld().ScreenSize().x;
    return referenceWidth > 0 && width > 0 ? width / referenceWidth : 1.0f;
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

void Canvas::OnFrame() {
    const PointerState& pointer = GetWorld().Input().pointer;
    if (pointer.pressed) {
        pressed_.Reset();
        if (Component* hit = InteractiveAt(pointer.position)) {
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
