// A horizontal slider: a value between minValue and maxValue, in whole steps when wholeNumbers
// is set, dragged by the finger across its rectangle. Every change of the value raises
// onValueChanged and calls the operations bound in the scene file (onValueChangedTargets[i],
// onValueChangedMethods[i]; an operation taking an integer gets the value rounded).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Event.h"
#include "engine/ui/Interactive.h"
#include "engine/ui/UiVisual.h"

namespace hw {

class Slider : public Component, public Interactive, public UiVisual {
  public:
    bool interactable = true;
    float value = 0;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Vec4 color{1, 0.75f, 0.2f, 1};  // the filled part and the handle
    std::vector<ObjectRef> onValueChangedTargets;
    std::vector<std::string> onValueChangedMethods;
    Event<float> onValueChanged;

    // Sets the value (clamped, rounded for whole numbers); raises the event when it changed.
    void SetValue(float v);
    // The value the finger at a screen point selects.
    float ValueAt(Vec2 screen) const;
    // Position of the value between min and max, 0..1.
    float NormalizedValue() const;

    // The finger sets the value while it is down.
    bool HitTest(Vec2 screen) const override;
    void OnDrag(Vec2 screen) override { SetValue(ValueAt(screen)); }
    void AddUiItems(const UiElementFrame& frame, std::vector<UiItem>& out) override;

    static void Describe(TypeBuilder<Slider>& t);

  private:
    float Constrain(float v) const;
};

}  // namespace hw
