// A button: a click (press and release over it) calls the operation bound in the scene file,
// `method` of a component on `target`, found by name in that component's description; an
// operation that takes an integer gets `argument`. Code can listen to `onClick` as well. It shows
// through its element's image, which it dims while not interactable and darkens while held.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Event.h"
#include "engine/ui/Interactive.h"
#include "engine/ui/UiVisual.h"

namespace hw {

class Button : public Component, public Interactive, public UiVisual {
  public:
    bool interactable = true;
    ObjectRef target;
    std::string method;
    int argument = 0;
    bool backKey = false;  // the back key clicks it while it is the topmost such button
    Event<> onClick;

    // Runs the bound operation, then the code listeners. Does nothing when not interactable.
    void Click();
    // Whether a press that started on this button is still held.
    bool IsHeld() const;

    bool HitTest(Vec2 screen) const override;
    void OnRelease(Vec2 screen) override;
    bool AnswersBack() const override { return backKey && interactable; }
    void OnBack() override { Click(); }
    Vec4 FaceTint() const override;
    void AddUiItems(const UiElementFrame&, std::vector<UiItem>&) override {}

    static void Describe(TypeBuilder<Button>& t);
};

// Calls `method` on the first component of `target` that lists it, with `argument` if it takes
// one. Returns false (and logs a warning) when there is no such operation.
bool InvokeBound(World& world, GameObject* target, const std::string& method, int argument,
                 const std::string& caller);

}  // namespace hw
