// A floating on-screen joystick: when the finger goes down inside its rectangle (and not on a
// button), the stick appears there; dragging moves it up to `handleRange` canvas units, giving
// two axes in -1..1 (right and up are positive). Lifting the finger centres it and hides it. A
// scripted joystick value in the input state overrides the finger while it is set.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiVisual.h"

namespace hw {

class Joystick : public Component, public UiVisual {
  public:
    float handleRange = 90;  // canvas units from the centre to full deflection
    float deadZone = 0.05f;  // deflections below this fraction read as 0

    float Horizontal();
    float Vertical();
    Vec2 Axes();
    // For drawing: whether the stick shows, where its base is and where its knob is (pixels).
    bool Shown();
    Vec2 BaseCenter();
    Vec2 KnobCenter();

    void OnFrame() override { Refresh(); }
    // A ring at the base and the knob in it, while shown.
    void AddUiItems(const UiElementFrame& frame, std::vector<UiItem>& out) override;

    static void Describe(TypeBuilder<Joystick>& t);

  private:
    // Follows the pointer once per frame, whichever asks first.
    void Refresh();
    int64_t refreshedFrame_ = -1;
    bool active_ = false;
    Vec2 center_{0, 0};
    Vec2 knob_{0, 0};
    Vec2 axes_{0, 0};
};

}  // namespace hw
