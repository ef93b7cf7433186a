/*
 * Pays for a cash item once and then plays its flight to the counter. The bundle's `enabled` flag
 * doubles as the record that the item is still uncollected. The coin is added before the effect is
 * tried, so a missing effect object, counter or camera costs the animation but not the coin. The
 * flight moves the effect out of the world into the overlay, tweens its rectangle there and hides
 * it at the end.
 */
#include "Scripts/CoinsScript.h"

#include "GameConstants.h"
#include "Scripts/GameManager.h"
#include "Scripts/SoundManagerScript.h"
#include "engine/core/World.h"
#include "engine/physics/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiRect.h"

namespace {
constexpr float kOverlayScale = 100;
constexpr double kFlightSeconds = 1;

// A screen point as an offset, in canvas units, from the centre of the overlay's rectangle: the
// position of an element anchored there.
hw::Vec2 OverlayPoint(const hw::GameObject& overlay, hw::Vec2 screen) {
    hw::ScreenRect rect;
    hw::Vec2 unit;
    hw::LayoutFrameOf(overlay, rect, unit);
    // With a centre of (540, 960) and 2 pixels to a canvas unit, screen point (740, 960) becomes
    // (100, 0).
    return (screen - rect.Center()) / unit;
}
}  // namespace

void CoinsScript::OnCreate() {
    if (hw::GameObject* soundObj = FindWithTag("SoundManager"))
        sound = soundObj->GetRef<SoundManagerScript>();
}

void CoinsScript::OnTriggerEnter(hw::Collider& other) {
    hw::GameObject* holder = FindByName("CashHolder");
    cashTarget = holder ? holder->Handle() : hw::ObjectRef();
    auto* bundle = GetComponent<hw::MeshRenderer>();
    if (!other.Object().CompareTag("PlayerChar") || !bundle || !bundle->enabled) return;
    if (sound) sound->PlaySFXClip(Sfx::kCashPickUp);
    if (hw::GameObject* managerObj = FindWithTag("GameManager"))
        if (auto* manager = managerObj->Get<GameManager>()) manager->AddCoins(1);
    // Cleared before the early returns below, so a second entry adds no coin even when no effect
    // could be shown.
    bundle->enabled = false;
    if (!cashEffectUI) return;
    cashEffectUI->SetActive(true);
    if (!cashTarget || !cashTarget->Parent()) {
        GetLog().Error("no coin counter named CashHolder for the cash to fly to");
        return;
    }
    MoveToOverlayCanvas(*cashEffectUI, *cashTarget->Parent(), *cashTarget);
}

void CoinsScript::MoveToOverlayCanvas(hw::GameObject& element, hw::GameObject& overlay,
                                      hw::GameObject& target) {
    const hw::Camera* camera = hw::Camera::Main(GetWorld());
    auto* rect = element.Get<hw::UiRect>();
    if (!camera || !rect) return;
    // Read while the element still stands in the world, since the new parent and scale below
    // change what its position means.
    const hw::Vec3 seen = camera->WorldToScreenPoint(element.Position());
    element.SetLocalScale(element.LocalScale() * kOverlayScale);
    element.SetParent(&overlay);
    // The element flies in the overlay's own space: camera moves no longer touch it.
    const hw::Vec2 from = OverlayPoint(overlay, hw::Vec2(seen));
    // A target without a rectangle leaves both ends equal: the symbol stays in place for the
    // second and is then hidden.
    hw::Vec2 to = from;
    if (const auto* targetRect = target.Get<hw::UiRect>()) {
        const hw::ScreenRect r = targetRect->Rect();
        to = OverlayPoint(overlay, r.min + r.Size() * targetRect->pivot);
    }
    // Set at once, so the symbol is at its start before the tween's first step.
    rect->position = from;
    // The element now belongs to the overlay and can outlast the item, so the completion tests a
    // handle instead of using `this`.
    const hw::Ref<CoinsScript> self = Handle<CoinsScript>();
    Tweens()
        .Float(
            *rect, [] { return 0.0f; },
            // The tween dies with the element's rectangle, so the setter never outlives it.
            [rect, from, to](float t) { rect->position = from + (to - from) * t; }, 1.0f,
            kFlightSeconds)
        .SetEase(hw::Ease::InOutQuad)
        .OnComplete([self] {
            if (self) self->DisableEffect();
        });
}

void CoinsScript::DisableEffect() {
    if (cashEffectUI) cashEffectUI->SetActive(false);
}

void CoinsScript::Describe(hw::TypeBuilder<CoinsScript>& t) {
    t.Name("CoinsScript")
        .Field("cashEffectUI", &CoinsScript::cashEffectUI)
        .Field("cashTarget", &CoinsScript::cashTarget)
        .Field("sound", &CoinsScript::sound)
        .Method("DisableEffect", &CoinsScript::DisableEffect);
}

HW_REGISTER_COMPONENT(CoinsScript);
