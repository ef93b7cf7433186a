#include "engine/ui/Canvas.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/LevelSelect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRect.h"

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
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        GameObject& o = **it;
        const auto* rect = o.Get<UiRect>();
        if (!rect) continue;
        if (auto* select = o.Get<LevelSelect>()) {
            if (select->ButtonAt(screen) >= 0) return select;
            continue;
        }
        if (!rect->Contains(screen)) continue;
        if (auto* button = o.Get<Button>(); button && button->interactable) return button;
        if (auto* slider = o.Get<Slider>(); slider && slider->interactable) return slider;
    }
    return nullptr;
}

void Canvas::OnFrame() {
    const PointerState& pointer = GetWorld().Input().pointer;
    if (pointer.pressed) {
        pressed_.Reset();
        pressedLevel_ = -1;
        if (Component* hit = InteractiveAt(pointer.position)) {
            pressed_ = hit->Handle<Component>();
            if (auto* select = dynamic_cast<LevelSelect*>(hit))
                pressedLevel_ = select->ButtonAt(pointer.position);
        }
    }
    Component* target = pressed_.Get();
    if (!target) return;
    if (auto* slider = dynamic_cast<Slider*>(target); slider && (pointer.held || pointer.released))
        slider->SetValue(slider->ValueAt(pointer.position));
    if (!pointer.released) return;
    pressed_.Reset();
    if (!target->Object().ActiveInHierarchy()) return;
    if (auto* button = dynamic_cast<Button*>(target)) {
        if (button->Object().Get<UiRect>()->Contains(pointer.position)) button->Click();
    } else if (auto* select = dynamic_cast<LevelSelect*>(target)) {
        if (select->ButtonAt(pointer.position) == pressedLevel_) select->Press(pressedLevel_);
    }
}

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.Name("Canvas")
        .Field("referenceWidth", &Canvas::referenceWidth)
        .Field("sortOrder", &Canvas::sortOrder);
}

HW_REGISTER_COMPONENT(Canvas);

}  // namespace hw
