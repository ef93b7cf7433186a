// The carrier of phase two, on the object tagged "PlayerChar" (inactive until phase two begins).
// It walks at full `moveSpeed` wherever the floating joystick points and turns towards where it
// walks; it picks the chickens and ducks it touches into its backpack, where they jump in an arc
// onto a stack one unit apart above `backPackPos`, up to `childLimit` birds. A bird it stands on
// while the backpack is full is taken as soon as there is room (bought places), without stepping
// off it and back. `capacityText` shows
// the birds carried and the places ("2/3"), a warning shows while the backpack is full, and
// AddCapacity buys three more places for 10 coins or a rewarded advert.
#pragma once

#include "engine/core/Component.h"

namespace hw {
class Animator;
class Joystick;
class RigidBody;
class Text;
}  // namespace hw

class GameManager;

class PlayerCharacterScript : public hw::Component {
  public:
    hw::ObjectRef capacityWarning;
    hw::ObjectRef capacityVFX;
    float moveSpeed = 5;
    int childLimit = 0;
    hw::Ref<hw::Joystick> joystick;
    hw::Ref<hw::Animator> characterAnimator;
    hw::ObjectRef backPackPos;
    hw::Ref<hw::RigidBody> rb;
    bool isHolding = false;
    hw::Ref<GameManager> gameManager;
    hw::Ref<hw::Text> capacityText;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override { Warn(); }
    void OnPhysicsStep() override;
    void OnTriggerEnter(hw::Collider& other) override;
    void OnTriggerStay(hw::Collider& other) override;

    void Warn();
    bool BackPackPickUpConditions(hw::Collider& other) const;
    hw::Routine JumpToBackpack(hw::ObjectRef egg);
    void AddCapacity();
    void AddCapacityReward();
    void DisableCapVfx();

    static void Describe(hw::TypeBuilder<PlayerCharacterScript>& t);
};
