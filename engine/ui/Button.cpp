/*
 * Turns a press and release over a button into a click, which calls the bound method by name and
 * then raises onClick. The button keeps no pressed state of its own but asks the nearest canvas
 * above it. Hit tests use the UiRect on the same object, and without one the button cannot be hit.
 */
#include "engine/ui/Button.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace hw {

bool InvokeBound(World& world, GameObject* target, const std::string& method, int argument,
                 const std::string& caller) {
    if (target && !method.empty()) {
        for (const auto& c : target->Components()) {
            const MethodInfo* m = c->Type().FindMethod(method);
            if (!m) continue;
            // Keep the component alive while its operation runs: it may destroy its object.
            const std::shared_ptr<Component> keep = c;
            if (m->call)
                m->call(*keep);
            else
                m->callInt(*keep, argument);
            return true;
        }
    }
    world.GetLog().Warning(
        caller + ": no operation \"" + method + "\" on " +
        (target ? "\"" + target->Name() + "\"" : std::string("an empty target")));
    return false;
}

void Button::Click() {
    if (!interactable) return;
    // A button used only from code has no method, and skipping the call avoids a warning on each
    // click.
    if (!method.empty()) InvokeBound(GetWorld(), target.Get(), method, argument, Object().Name());
    onClick.Raise();
}

bool Button::IsHeld() const {
    // The first canvas found decides, even if another one lies further up.
    for (GameObject* o = Object().Parent(); o; o = o->Parent())
        if (const auto* canvas = o->Get<Canvas>())
            return canvas->Pressed() == this && GetWorld().Input().pointer.held;
    return false;
}

bool Button::HitTest(Vec2 screen) const {
    const auto* rect = Object().Get<UiRect>();
    return interactable && rect && rect->Contains(screen);
}

void Button::OnRelease(Vec2 screen) {
    if (const auto* rect = Object().Get<UiRect>(); rect && rect->Contains(screen)) Click();
}

Vec4 Button::FaceTint() const {
    Vec4 tint(1);
    if (!interactable) tint.a = 0.5f;
    // Keeps the alpha set above, so a button disabled while held gets (0.8, 0.8, 0.8, 0.5).
    if (IsHeld()) tint = Vec4(0.8f, 0.8f, 0.8f, tint.a);
    return tint;
}

void Button::Describe(TypeBuilder<Button>& t) {
    t.Name("Button")
        .Field("interactable", &Button::interactable)
        .Field("target", &Button::target)
        .Field("method", &Button::method)
        .Field("argument", &Button::argument)
        .Field("backKey", &Button::backKey)
        .Method("Click", &Button::Click);
}

HW_REGISTER_COMPONENT(Button);

}  // namespace hw
