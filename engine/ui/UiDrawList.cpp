#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/LevelSelect.h"
#include "engine/ui/Slider.h"

namespace hw {

namespace {

UiItem Quad(ScreenRect rect, Vec4 color, UiSprite sprite) {
    UiItem item;
    item.rect = rect;
    item.pivot = rect.Center();
    item.color = color;
    item.sprite = sprite;
    return item;
}

UiItem TextItem(ScreenRect rect, std::string text, float size, Vec4 color, TextAlign align) {
    UiItem item;
    item.kind = UiItem::Kind::text;
    item.rect = rect;
    item.pivot = rect.Center();
    item.text = std::move(text);
    item.fontSize = size;
    item.color = color;
    item.align = align;
    return item;
}

ScreenRect Around(Vec2 center, Vec2 half) {
    return {center - half, center + half};
}

// Rotation of an element on screen: the sum of the z rotations up to its canvas.
float ScreenAngle(const GameObject& object) {
    float angle = 0;
    for (const GameObject* o = &object; o && !o->Get<Canvas>(); o = o->Parent())
        angle += o->LocalEulerAngles().z;
    return angle;
}

void AddSlider(const Slider& slider, ScreenRect r, std::vector<UiItem>& out) {
    const float h = r.Size().y;
    const ScreenRect track{Vec2(r.min.x, r.Center().y - 0.22f * h),
                           Vec2(r.max.x, r.Center().y + 0.22f * h)};
    out.push_back(Quad(track, Vec4(0, 0, 0, 0.25f), UiSprite::rounded));
    const float x = r.min.x + slider.NormalizedValue() * r.Size().x;
    ScreenRect filled = track;
    filled.max.x = std::max(x, filled.min.x + 0.44f * h);
    out.push_back(Quad(filled, slider.color, UiSprite::rounded));
    out.push_back(Quad(Around(Vec2(x, r.Center().y), Vec2(0.5f * h)), Vec4(1), UiSprite::circle));
    out.push_back(
        Quad(Around(Vec2(x, r.Center().y), Vec2(0.3f * h)), slider.color, UiSprite::circle));
}

void AddLevelButtons(const LevelSelect& select, std::vector<UiItem>& out) {
    static const Vec4 kCompleted(1.0f, 0.72f, 0.2f, 1), kNext(0.35f, 0.8f, 0.35f, 1),
        kLocked(0.62f, 0.64f, 0.7f, 1), kStarOn(1.0f, 0.9f, 0.2f, 1), kStarOff(0, 0, 0, 0.2f);
    for (const LevelButton& b : select.Buttons()) {
        const Vec2 size = b.rect.Size();
        const Vec4 face = b.look == LevelLook::locked ? kLocked
                          : b.look == LevelLook::next ? kNext
                                                      : kCompleted;
        ScreenRect shade = b.rect;
        shade.min.y += 0.06f * size.y;
        shade.max.y += 0.06f * size.y;
        out.push_back(Quad(shade, Vec4(0, 0, 0, 0.18f), UiSprite::rounded));
        out.push_back(Quad(b.rect, face, UiSprite::rounded));
        const Vec2 c = b.rect.Center();
        if (b.look == LevelLook::locked) {
            out.push_back(Quad(Around(c + Vec2(0, -0.12f * size.y), Vec2(0.17f * size.x)),
                               Vec4(1, 1, 1, 0.9f), UiSprite::ring));
            out.push_back(
                Quad(Around(c + Vec2(0, 0.08f * size.y), Vec2(0.22f * size.x, 0.16f * size.y)),
                     Vec4(1, 1, 1, 0.95f), UiSprite::rounded));
            continue;
        }
        out.push_back(TextItem(Around(c + Vec2(0, -0.1f * size.y), 0.4f * size),
                               std::to_string(b.levelNumber), 0.42f * size.y, Vec4(1),
                               TextAlign::center));
        for (int s = 0; s < 3; ++s) {
            const Vec2 at = c + Vec2((s - 1) * 0.27f * size.x, 0.3f * size.y);
            out.push_back(Quad(Around(at, Vec2(0.13f * size.x)), s < b.stars ? kStarOn : kStarOff,
                               UiSprite::star));
        }
    }
}

void AddCanvas(Canvas& canvas, std::vector<UiItem>& out) {
    std::vector<GameObject*> elements;
    CollectActiveSubtree(canvas.Object(), elements);
    for (GameObject* o : elements) {
        auto* element = o->Get<UiRect>();
        if (!element) continue;
        const ScreenRect r = element->Rect();
        const Vec2 unit = element->PixelsPerUnit();
        const float angle = ScreenAngle(*o);
        const Vec2 pivot = r.min + r.Size() * element->pivot;
        if (const auto* image = o->Get<Image>(); image && image->enabled) {
            UiItem q = Quad(r, image->color, SpriteFromName(image->sprite));
            q.fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
            q.fillMethod = image->fillMethod;
            q.angle = angle;
            q.pivot = pivot;
            if (const auto* button = o->Get<Button>()) {
                if (!button->interactable) q.color.a *= 0.5f;
                if (button->IsHeld()) q.color = Vec4(Vec3(q.color) * 0.8f, q.color.a);
            }
            out.push_back(q);
        }
        if (const auto* slider = o->Get<Slider>()) AddSlider(*slider, r, out);
        if (const auto* select = o->Get<LevelSelect>()) AddLevelButtons(*select, out);
        if (auto* stick = o->Get<Joystick>(); stick && stick->Shown()) {
            const float range = stick->handleRange * unit.x;
            out.push_back(Quad(Around(stick->BaseCenter(), Vec2(range)), Vec4(1, 1, 1, 0.45f),
                               UiSprite::ring));
            out.push_back(Quad(Around(stick->KnobCenter(), Vec2(0.45f * range)),
                               Vec4(1, 1, 1, 0.85f), UiSprite::circle));
        }
        if (const auto* text = o->Get<Text>(); text && !text->text.empty()) {
            UiItem t =
                TextItem(r, text->text, text->fontSize * unit.y, text->color, text->alignment);
            t.angle = angle;
            t.pivot = pivot;
            out.push_back(std::move(t));
        }
    }
}

}  // namespace

UiSprite SpriteFromName(const std::string& name) {
    if (name == "rounded") return UiSprite::rounded;
    if (name == "circle") return UiSprite::circle;
    if (name == "ring") return UiSprite::ring;
    if (name == "star") return UiSprite::star;
    if (name == "heart") return UiSprite::heart;
    return UiSprite::square;
}

void BuildUiDrawList(World& world, std::vector<UiItem>& out) {
    out.clear();
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : ShownEntry<Canvas>::All())
        if (canvas->IsCreated() && &canvas->GetWorld() == &world &&
            canvas->Object().ActiveInHierarchy())
            canvases.push_back(canvas);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* canvas : canvases) AddCanvas(*canvas, out);
}

}  // namespace hw
