/*
 * Blends the meter's face between its colour at creation and the flash colour while the flock's
 * spread is at the warning level, and restores it below that.
 */
#include "Scripts/HeatPulseScript.h"

#include "Scripts/PlayerManager.h"
#include "engine/core/Trig.h"
#include "engine/ui/Image.h"

void HeatPulseScript::OnCreate() {
    if (face) calm_ = face->color;
}

void HeatPulseScript::OnFrame() {
    if (!face) return;
    const hw::GameObject* group = FindWithTag("Player");
    const auto* flock = group ? group->Get<PlayerManager>() : nullptr;
    if (!flock || flock->GetFarthestThreshold() < warnAt) {
        warnedFor_ = 0;
        if (face->color != calm_) face->color = calm_;
        return;
    }
    // From calm to the flash and back, starting at the flash.
    const double t = 0.5 + 0.5 * hw::Cos(2 * hw::kPi * rate * warnedFor_);
    // At a rate of 3, a warning time of 0 gives t = 1, the full flash, and 1/6 second gives t = 0,
    // the calm colour.
    face->color = calm_ + (flash - calm_) * static_cast<float>(t);
    warnedFor_ += Time().DeltaTime();
}

void HeatPulseScript::Describe(hw::TypeBuilder<HeatPulseScript>& t) {
    t.Name("HeatPulseScript")
        .Field("face", &HeatPulseScript::face)
        .Field("flash", &HeatPulseScript::flash)
        .Field("warnAt", &HeatPulseScript::warnAt)
        .Field("rate", &HeatPulseScript::rate);
}

HW_REGISTER_COMPONENT(HeatPulseScript);
