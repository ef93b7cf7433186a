/*
 * Turns the shared pointer state into a stick position, without receiving presses from the canvas.
 * The public getters go through Refresh, which does its work on the first call of a frame and
 * stores the base, knob and axes for the later ones. Axes can be overridden by a scripted value,
 * whereas drawing still follows the finger.
 */
#include "engine/ui/Joystick.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace hw {

void Joystick::Refresh() {
    World& world = GetWorld();
    const int64_t frame = world.Time().FrameCount();
    // Callers in one frame therefore see the same stick, whatever order components run in. The
    // initial -1 lets frame 0 through.
    if (frame == refreshedFrame_) return;
    refreshedFrame_ = frame;
    const PointerState& pointer = world.Input().pointer;
    const auto* rect = Object().Get<UiRect>();
    if (pointer.pressed && rect && Object().ActiveInHierarchy() &&
        rect->Contains(pointer.position)) {
        const Canvas* canvas = rect->GetCanvas();
        // A press that an interactive element of the canvas would take does not start the stick.
        if (!canvas || !canvas->InteractiveAt(pointer.position)) {
            active_ = true;
            center_ = pointer.position;
        }
    }
    if (!pointer.held || !Object().ActiveInHierarchy()) active_ = false;
    if (!active_) {
        axes_ = Vec2(0);
        knob_ = center_;
        return;
    }
    // Pixels for full deflection: 90 units at 2 pixels per unit is 180, so a finger 90 pixels to
    // the right gives an x axis of 0.5.
    const float range = handleRange * (rect ? rect->PixelsPerUnit().x : 1.0f);
    Vec2 d = range > 0 ? (pointer.position - center_) / range : Vec2(0);
    d.y = -d.y;  // screen y grows downwards, the axis grows upwards
    const float length = glm::length(d);
    if (length > 1) d /= length;
    // The dead zone silences the axes only; the knob below still follows small movements.
    axes_ = length < deadZone ? Vec2(0) : d;
    knob_ = center_ + Vec2(d.x, -d.y) * range;
}

Vec2 Joystick::Axes() {
    const InputState& input = GetWorld().Input();
    if (input.joystickScripted) return input.joystick;
    Refresh();
    return axes_;
}

float Joystick::Horizontal() {
    return Axes().x;
}

float Joystick::Vertical() {
    return Axes().y;
}

bool Joystick::Shown() {
    Refresh();
    return active_;
}

Vec2 Joystick::BaseCenter() {
    Refresh();
    return center_;
}

Vec2 Joystick::KnobCenter() {
    Refresh();
    return knob_;
}

void Joystick::AddUiItems(const UiElementFrame& frame, std::vector<UiItem>& out) {
    if (!Shown()) return;
    const float range = handleRange * frame.pixelsPerUnit.x;
    out.push_back(UiQuad(Around(BaseCenter(), Vec2(range)), Vec4(1, 1, 1, 0.45f), UiSprite::ring));
    out.push_back(
        UiQuad(Around(KnobCenter(), Vec2(0.45f * range)), Vec4(1, 1, 1, 0.85f), UiSprite::circle));
}

void Joystick::Describe(TypeBuilder<Joystick>& t) {
    t.Name("Joystick")
        .Field("handleRange", &Joystick::handleRange)
        .Field("deadZone", &Joystick::deadZone);
}

HW_REGISTER_COMPONENT(Joystick);

}  // namespace hw
