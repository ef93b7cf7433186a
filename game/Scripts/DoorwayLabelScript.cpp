/*
 * The wording is settled once at creation, while place, size and opacity are worked out anew each
 * frame from the doorway's projected point. Screen values are divided by the canvas scale first,
 * so the bands, font sizes and positions are all in canvas units. Visibility is decided before any
 * layout, and a hidden label skips the rest of the frame.
 */
#include "Scripts/DoorwayLabelScript.h"

#include <algorithm>
#include <cstdio>

#include "Scripts/ArrangementDoorwayScript.h"
#include "Scripts/RangeDoorwayScript.h"
#include "engine/core/World.h"
#include "engine/physics/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace {
std::string Number(float v) {
    char text[32];
    // The %g format drops trailing zeros, so 1.5 is written "1.5" and 2 is written "2".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}
}  // namespace

std::string DoorwayLabelScript::TextFor(const hw::GameObject& doorway) {
    // The range script is tested first, so its value wins on a doorway that also has a formation
    // or a telling name.
    if (const auto* range = doorway.Get<RangeDoorwayScript>())
        return range->rangeType == rangeType::grow ? "+" + Number(range->growVal)
                                                   : "-" + Number(range->shrinkVal);
    if (const auto* formation = doorway.Get<ArrangementDoorwayScript>()) {
        switch (formation->sortType) {
            case EggSortType::line:
                return "LINE";
            case EggSortType::circle:
                return "CIRCLE";
            case EggSortType::square:
                return "SQUARE";
        }
    }
    // The egg stages go by the doorway's name, as the eggs themselves test it.
    const std::string& name = doorway.Name();
    if (name.find("HatchDoorway") != std::string::npos) return "HATCH";
    if (name.find("ChickenDoorway") != std::string::npos) return "CHICKEN";
    if (name.find("DuckDoorway") != std::string::npos) return "DUCK";
    return "";
}

float DoorwayLabelScript::Opacity(float fromTop) const {
    // Without a fade band the label switches sharply at the edge of the top band, which also
    // avoids dividing by zero.
    if (fadeBand <= 0) return fromTop >= topBand ? 1.0f : 0.0f;
    // With the default bands of 160 and 30, a height of 160 gives 0, 175 gives 0.5, and 190 or
    // more gives 1.
    return std::clamp((fromTop - topBand) / fadeBand, 0.0f, 1.0f);
}

void DoorwayLabelScript::OnCreate() {
    if (!doorway || !label) return;
    label->SetText(TextFor(*doorway));
    // Kept apart because each frame overwrites the label's alpha; fading from the current value
    // would compound from frame to frame.
    alpha_ = label->color.a;
}

void DoorwayLabelScript::OnFrame() {
    if (!doorway || !label) return;
    hw::GameObject& text = label->Object();
    const hw::Camera* camera = hw::Camera::Main(GetWorld());
    const auto* canvas = GetComponent<hw::Canvas>();
    auto* rect = text.Get<hw::UiRect>();
    const hw::Vec3 at =
        camera ? camera->WorldToScreenPoint(doorway->Position() + hw::Vec3(0, height, 0))
               : hw::Vec3(0);
    const float unit = canvas ? canvas->Scale() : 1.0f;
    const float shown = Opacity(at.y / unit);
    // The depth test comes before the font size is divided by at.z, and it also rejects points
    // behind the camera.
    const bool inView = camera && canvas && rect && at.z > camera->nearClip && shown > 0;
    if (text.ActiveSelf() != inView) text.SetActive(inView);
    if (!inView) return;
    // Both anchors go to the corner where screen coordinates start, so the position below can be
    // used as a plain screen point in canvas units.
    rect->anchorMin = rect->anchorMax = hw::Vec2(0, 0);
    // With the defaults, a depth of 24 gives 40 * 12 / 24 = 20; a depth of 48 would give 10 and is
    // raised to 16, and a depth of 6 would give 80 and is held at 40.
    label->fontSize = std::clamp(fontSize * nearDistance / at.z, smallestFont, fontSize);
    // A doorway at the side of the screen keeps its whole label in view (a glyph is about 0.6 of
    // the font size wide).
    const float half = 0.3f * label->fontSize * static_cast<float>(label->text.size());
    const float across = GetWorld().ScreenSize().x / unit;
    // The upper limit is never let below the lower one, as std::clamp requires; on a screen
    // narrower than the label, the centre stays at half the label's width. "CIRCLE" at size 40 has
    // a half width of 0.3 * 40 * 6 = 72.
    rect->position =
        hw::Vec2(std::clamp(at.x / unit, half, std::max(half, across - half)), at.y / unit);
    label->color.a = alpha_ * shown;
}

void DoorwayLabelScript::Describe(hw::TypeBuilder<DoorwayLabelScript>& t) {
    t.Name("DoorwayLabelScript")
        .Field("doorway", &DoorwayLabelScript::doorway)
        .Field("label", &DoorwayLabelScript::label)
        .Field("height", &DoorwayLabelScript::height)
        .Field("fontSize", &DoorwayLabelScript::fontSize)
        .Field("nearDistance", &DoorwayLabelScript::nearDistance)
        .Field("smallestFont", &DoorwayLabelScript::smallestFont)
        .Field("topBand", &DoorwayLabelScript::topBand)
        .Field("fadeBand", &DoorwayLabelScript::fadeBand);
}

HW_REGISTER_COMPONENT(DoorwayLabelScript);
