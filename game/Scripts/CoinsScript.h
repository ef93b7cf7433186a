// A cash item of the truck's cash. Touched by the carrier while its bundle shows, it adds a coin
// (stored at once), hides its bundle (its own mesh renderer; the item itself stays, with its
// collider) and sends its symbol, `cashEffectUI`, flying from the item's point on the screen to
// the coin counter's icon, the object named "CashHolder" on the overlay canvas.
#pragma once

#include "engine/core/Component.h"

class SoundManagerScript;

class CoinsScript : public hw::Component {
  public:
    hw::ObjectRef cashEffectUI;
    hw::ObjectRef cashTarget;
    hw::Ref<SoundManagerScript> sound;

    void OnCreate() override;
    void OnTriggerEnter(hw::Collider& other) override;

    // Moves `element` onto the `overlay` at its screen point in the world and flies it to
    // `target` (a child of the overlay) in 1 s.
    void MoveToOverlayCanvas(hw::GameObject& element, hw::GameObject& overlay,
                             hw::GameObject& target);
    void DisableEffect();

    static void Describe(hw::TypeBuilder<CoinsScript>& t);
};
