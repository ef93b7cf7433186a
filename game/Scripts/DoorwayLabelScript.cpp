#include "Scripts/DoorwayLabelScript.h"

#include <algorithm>
#include <cstdio>

#include "Scripts/ArrangementDoorwayScript.h"
#include "Scripts/RangeDoorwayScript.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScreenOverlay.h"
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

float DoorwayLabelScript::Opacity(float fromTop, float fromBottom) const {
    const float clear = std::min(fromTop - topBand, fromBottom - bottomBand);
    if (fadeBand <= 0) return clear >= 0 ? 1.0f : 0.0f;
    return std::clamp(clear / fadeBand, 0.0f, 1.0f);
}

namespace {
// The canvas of a level's labels, while it lasts (a scene load takes it with the level).
struct LabelCanvas {
    hw::ObjectRef object;
};
}  // namespace

void DoorwayLabelScript::OnCreate() {
    if (doorway) text = TextFor(*doorway);
    auto& shared = GetWorld().Service<LabelCanvas>();
    if (!shared.object) {
        hw::GameObject& object = GetWorld().CreateObject("DoorwayLabels");
        auto& canvas = object.Add<hw::Canvas>();
        canvas.referenceWidth = canvasWidth;
        canvas.sortOrder = canvasOrder;
        shared.object = object.Handle();
    }
    Object().SetParent(shared.object.Get(), false);
}

void DoorwayLabelScript::AddUiItems(const hw::UiElementFrame& frame, std::vector<hw::UiItem>& out) {
    const auto* element = GetComponent<hw::UiRect>();
    const hw::Canvas* canvas = element ? element->GetCanvas() : nullptr;
    if (!doorway || text.empty() || !canvas) return;
    if (!camera_ || !camera_->Object().ActiveInHierarchy()) {
        hw::Camera* main = hw::Camera::Main(GetWorld());
        camera_ = main ? main->Handle<hw::Camera>() : nullptr;
    }
    const hw::Camera* camera = camera_.Get();
    if (!camera) return;
    const hw::Vec3 at = camera->WorldToScreenPoint(doorway->Position() + hw::Vec3(0, height, 0));
    const float unit = canvas->Scale();
    if (at.z <= camera->nearClip) return;
    const float size = std::clamp(fontSize * nearDistance / at.z, smallestFont, fontSize);
    // The bands are kept clear of the whole label: its edges, half its size from its middle.
    const float bottom = hw::SafeArea(GetWorld()).max.y / unit;
    const float shown = Opacity(at.y / unit - 0.5f * size, bottom - at.y / unit - 0.5f * size);
    if (shown <= 0) return;
    // A doorway at the side of the screen keeps its whole label in view (a glyph is about 0.6 of
    // the font size wide).
    const float half = 0.3f * size * static_cast<float>(text.size());
    const float across = GetWorld().ScreenSize().x / unit;
    const hw::Vec2 position(std::clamp(at.x / unit, half, std::max(half, across - half)),
                            at.y / unit);
    // The element's rectangle with its pivot at that point of the canvas, as the canvas lays out an
    // element anchored at its top left.
    const hw::Vec2 pixels = element->size * hw::Vec2(unit) * hw::Vec2(Object().LocalScale());
    hw::ScreenRect rect;
    rect.min = position * hw::Vec2(unit) - element->pivot * pixels;
    rect.max = rect.min + pixels;
    hw::UiItem item = hw::UiText(rect, text, size * frame.pixelsPerUnit.y,
                                 hw::Vec4(hw::Vec3(color), color.a * shown), hw::TextAlign::center);
    item.angle = frame.angle;
    item.pivot = rect.min + rect.Size() * element->pivot;
    out.push_back(std::move(item));
}

void DoorwayLabelScript::Describe(hw::TypeBuilder<DoorwayLabelScript>& t) {
    t.Name("DoorwayLabelScript")
        .Field("doorway", &DoorwayLabelScript::doorway)
        .Field("text", &DoorwayLabelScript::text)
        .Field("color", &DoorwayLabelScript::color)
        .Field("height", &DoorwayLabelScript::height)
        .Field("fontSize", &DoorwayLabelScript::fontSize)
        .Field("nearDistance", &DoorwayLabelScript::nearDistance)
        .Field("smallestFont", &DoorwayLabelScript::smallestFont)
        .Field("topBand", &DoorwayLabelScript::topBand)
        .Field("bottomBand", &DoorwayLabelScript::bottomBand)
        .Field("fadeBand", &DoorwayLabelScript::fadeBand)
        .Field("canvasWidth", &DoorwayLabelScript::canvasWidth)
        .Field("canvasOrder", &DoorwayLabelScript::canvasOrder);
}

HW_REGISTER_COMPONENT(DoorwayLabelScript);
