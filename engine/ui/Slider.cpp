/*
 * Maps a finger position to a value and reports changes. A drag runs ValueAt and then SetValue,
 * and both pass through Constrain, so the limits hold for dragged and coded values alike. Drawing
 * goes the other way, from the value to a position through NormalizedValue.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"

namespace hw {

float Slider::Constrain(float v) const {
    // The limits may be given in either order; std::clamp needs the lower one first.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    // Rounding can leave the range, so the result is clamped again to the whole numbers inside it:
    // with limits 0.5 and 3.5, a value of 3.5 rounds to 4 and comes back to 3.
    return wholeNumbers ? std::clamp(std::round(v), std::ceil(lo), std::floor(hi)) : v;
}

void Slider::SetValue(float v) {
    v = Constrain(v);
    // A finger held still sends the same value each frame, and this keeps it from notifying each
    // time.
    if (v == value) return;
    // Stored before anyone is told, so handlers that read the slider see the new value. The
    // scene's bound operations run first, then the event.
    value = v;
    // Targets and methods pair up by index; entries without a partner are ignored.
    const size_t n = std::min(onValueChangedTargets.size(), onValueChangedMethods.size());
    for (size_t i = 0; i < n; ++i)
        InvokeBound(GetWorld(), onValueChangedTargets[i].Get(), onValueChangedMethods[i],
                    static_cast<int>(std::lround(value)), Object().Name());
    onValueChanged.Raise(value);
}

float Slider::ValueAt(Vec2 screen) const {
    const auto* rect = Object().Get<UiRect>();
    if (!rect) return value;
    const ScreenRect r = rect->Rect();
    const float width = r.Size().x;
    const float t = width > 0 ? std::clamp((screen.x - r.min.x) / width, 0.0f, 1.0f) : 0.0f;
    // With minValue 10 and maxValue 0, a finger a quarter of the way along gives 7.5, so swapped
    // limits make a slider that falls to the right.
    return Constrain(minValue + t * (maxValue - minValue));
}

float Slider::NormalizedValue() const {
    // Equal limits would divide by zero, so the handle then rests at the left end.
    return maxValue == minValue
               ? 0.0f
               : std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

bool Slider::HitTest(Vec2 screen) const {
    const auto* rect = Object().Get<UiRect>();
    return interactable && rect && rect->Contains(screen);
}

// A rounded track, filled up to the value, and a round handle there.
void Slider::AddUiItems(const UiElementFrame& frame, std::vector<UiItem>& out) {
    const ScreenRect r = frame.rect;
    const float h = r.Size().y;
    const ScreenRect track{Vec2(r.min.x, r.Center().y - 0.22f * h),
                           Vec2(r.max.x, r.Center().y + 0.22f * h)};
    out.push_back(UiQuad(track, Vec4(0, 0, 0, 0.25f), UiSprite::rounded));
    const float x = r.min.x + NormalizedValue() * r.Size().x;
    ScreenRect filled = track;
    // The filled part is kept at least as wide as the track is high, even at the lowest value.
    filled.max.x = std::max(x, filled.min.x + 0.44f * h);
    out.push_back(UiQuad(filled, color, UiSprite::rounded));
    out.push_back(UiQuad(Around(Vec2(x, r.Center().y), Vec2(0.5f * h)), Vec4(1), UiSprite::circle));
    out.push_back(UiQuad(Around(Vec2(x, r.Center().y), Vec2(0.3f * h)), color, UiSprite::circle));
}

void Slider::Describe(TypeBuilder<Slider>& t) {
    t.Name("Slider")
        .Field("interactable", &Slider::interactable)
        .Field("value", &Slider::value)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("color", &Slider::color)
        .Field("onValueChangedTargets", &Slider::onValueChangedTargets)
        .Field("onValueChangedMethods", &Slider::onValueChangedMethods);
}

HW_REGISTER_COMPONENT(Slider);

}  // namespace hw
