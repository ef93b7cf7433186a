#include "Scripts/PlayerCharacterScript.h"

#include <cmath>
#include <string>

#include "GameConstants.h"
#include "MultiplePluginAds/MultipleAdsManager.h"
#include "Scripts/EggScript.h"
#include "Scripts/GameManager.h"
#include "engine/core/Trig.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Animator.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"

namespace {
constexpr int kCapacityStep = 3;
// With a physics step of 0.02 s, 0.2 of the remaining rotation is made per step, so the turn slows
// down towards its end.
constexpr float kTurnRate = 10;  // of the rotation still to go, per second
constexpr float kJumpHeight = 5;
constexpr double kJumpDuration = 1;
}  // namespace

void PlayerCharacterScript::OnCreate() {
    // The joystick shows with the carrier.
    if (joystick) joystick->Object().SetActive(true);
}

void PlayerCharacterScript::OnFirstFrame() {
    isHolding = false;
    // Taken from the carrier's own object; OnPhysicsStep tests it before use, as the object may
    // have no body.
    rb = Object().GetRef<hw::RigidBody>();
}

void PlayerCharacterScript::OnPhysicsStep() {
    // The finger is compared with the last step rather than read as "pressed in this frame":
    // a frame may run no physics step, and a press or a lift in it must still count.
    const hw::PointerState& pointer = GetWorld().Input().pointer;
    if (pointer.held && !isHolding) {
        isHolding = true;
        if (characterAnimator) characterAnimator->SetBool("isRunning", true);
    } else if (!pointer.held && isHolding) {
        isHolding = false;
        if (characterAnimator) characterAnimator->SetBool("isRunning", false);
        if (rb) {
            rb->SetVelocity(hw::Vec3(0));
            rb->SetAngularVelocity(hw::Vec3(0));
        }
    }

    const float h = joystick ? joystick->Horizontal() : 0.0f;
    const float v = joystick ? joystick->Vertical() : 0.0f;
    const float m = std::sqrt(h * h + v * v);
    const hw::Vec3 direction = m > 0.00001f ? hw::Vec3(h / m, 0, v / m) : hw::Vec3(0);
    // Any deflection moves at full speed: the direction is of unit length.
    if (glm::length(direction) < 0.1f || !rb) return;
    const float step = Time().FixedDeltaTime();
    rb->MovePosition(rb->Position() + direction * moveSpeed * step);
    rb->MoveRotation(hw::Slerp(rb->Rotation(), hw::LookRotation(direction), step * kTurnRate));
}

void PlayerCharacterScript::Warn() {
    if (!backPackPos) return;
    const int carried = backPackPos->ChildCount();
    if (capacityText) {
        std::string places = std::to_string(carried) + "/" + std::to_string(childLimit);
        if (capacityText->text != places) capacityText->SetText(std::move(places));
    }
    if (!capacityWarning) return;
    if (carried >= childLimit && !capacityWarning->ActiveSelf()) {
        capacityWarning->SetActive(true);
        if (capacityWarning->ChildCount() > 1) capacityWarning->Child(1)->SetActive(true);
    } else if (carried < childLimit && capacityWarning->ActiveSelf()) {
        capacityWarning->SetActive(false);
    }
}

void PlayerCharacterScript::OnTriggerEnter(hw::Collider& other) {
    if (BackPackPickUpConditions(other)) StartRoutine(JumpToBackpack(other.Object().Handle()));
}

// A bird touched while the backpack was full still lies under the carrier once places are
// bought: it is taken then, so the player need not walk off it and back. A bird taken at its
// entry has lost its collider by the stays of that step, so none is taken twice.
void PlayerCharacterScript::OnTriggerStay(hw::Collider& other) {
    OnTriggerEnter(other);
}

bool PlayerCharacterScript::BackPackPickUpConditions(hw::Collider& other) const {
    const hw::GameObject& bird = other.Object();
    if (!bird.CompareTag("Egg") || !backPackPos) return false;
    const auto* egg = bird.Get<EggScript>();
    // Eggs and hatchlings stay; a bird of either kind is taken, whatever the level asks for.
    if (!egg || !(egg->isChicken || egg->isDuck)) return false;
    // A bird already on the stack is refused, so it cannot start a second jump.
    if (bird.Parent() == backPackPos.Get()) return false;
    // With a limit of 3, a bird is accepted while 2 are carried and refused while 3 are.
    return backPackPos->ChildCount() < childLimit;
}

hw::Routine PlayerCharacterScript::JumpToBackpack(hw::ObjectRef egg) {
    hw::World& world = GetWorld();
    // The bird takes part in no further contacts, and nothing else moves it now.
    if (auto* collider = egg->Get<hw::Collider>()) world.Destroy(*collider);
    Tweens().KillAll(*egg);
    egg->SetParent(backPackPos.Get());
    world.GetTrace().Event("bird-carried",
                           {{"bird", egg->Name()}, {"carried", backPackPos->ChildCount()}});
    const float jumpHeight = kJumpHeight;
    const double duration = kJumpDuration;
    double elapsed = 0;
    const hw::Vec3 start = egg->Position();
    const hw::Vec3 offset(0, static_cast<float>(backPackPos->ChildCount() - 1), 0);
    while (elapsed < duration) {
        if (!egg || !backPackPos) co_return;
        elapsed += Time().DeltaTime();
        const float t = static_cast<float>(elapsed / duration);
        // The stack place is read again every frame, so the arc follows the walking carrier.
        const hw::Vec3 target = backPackPos->Position() + offset;
        // Only the straight part is clamped: on the last frame the arc ends a little low.
        egg->SetPosition(start + (target - start) * std::clamp(t, 0.0f, 1.0f) +
                         hw::Vec3(0, 1, 0) * hw::Sin(hw::kPi * t) * jumpHeight);
        co_await hw::NextFrame{};
    }
    if (!egg) co_return;
    if (auto* body = egg->Get<hw::RigidBody>()) world.Destroy(*body);
}

void PlayerCharacterScript::AddCapacity() {
    hw::GameObject* managerObj = FindWithTag("GameManager");
    auto* manager = managerObj ? managerObj->Get<GameManager>() : nullptr;
    if (!manager) return;
    if (manager->coins >= Price::kCapacity) {
        manager->coins -= Price::kCapacity;
        GetStore().SetInt("Coins", manager->coins);
        GetWorld().GetTrace().Event("purchase", {{"what", "capacity"}, {"paid", "coins"}});
        AddCapacityReward();
        return;
    }
    auto& ads = MultipleAdsManager::Instance(GetWorld());
    if (!ads) {
        GetLog().Error("no ads facade to ask for a rewarded advert");
        return;
    }
    GetWorld().GetTrace().Event("purchase", {{"what", "capacity"}, {"paid", "advert"}});
    const hw::Ref<PlayerCharacterScript> self = Handle<PlayerCharacterScript>();
    const hw::Ref<GameManager> fallback = gameManager;
    ads->RewardedAds(
        [self] {
            if (self) self->AddCapacityReward();
        },
        [fallback] {
            if (fallback) fallback->ShowInfo();
        });
}

void PlayerCharacterScript::AddCapacityReward() {
    // Purchases add up, from 3 to 6 to 9 places, with no upper bound here.
    childLimit += kCapacityStep;
    if (capacityVFX) capacityVFX->SetActive(true);
    // The string must match the name registered in Describe.
    Invoke("DisableCapVfx", 0.5);
}

void PlayerCharacterScript::DisableCapVfx() {
    if (capacityVFX) capacityVFX->SetActive(false);
}

void PlayerCharacterScript::Describe(hw::TypeBuilder<PlayerCharacterScript>& t) {
    t.Name("PlayerCharacterScript")
        .Field("capacityWarning", &PlayerCharacterScript::capacityWarning)
        .Field("capacityVFX", &PlayerCharacterScript::capacityVFX)
        .Field("moveSpeed", &PlayerCharacterScript::moveSpeed)
        .Field("childLimit", &PlayerCharacterScript::childLimit)
        .Field("joystick", &PlayerCharacterScript::joystick)
        .Field("characterAnimator", &PlayerCharacterScript::characterAnimator)
        .Field("backPackPos", &PlayerCharacterScript::backPackPos)
        .Field("rb", &PlayerCharacterScript::rb)
        .Field("isHolding", &PlayerCharacterScript::isHolding)
        .Field("gameManager", &PlayerCharacterScript::gameManager)
        .Field("capacityText", &PlayerCharacterScript::capacityText)
        .Method("AddCapacity", &PlayerCharacterScript::AddCapacity)
        .Method("AddCapacityReward", &PlayerCharacterScript::AddCapacityReward)
        .Method("DisableCapVfx", &PlayerCharacterScript::DisableCapVfx);
}

HW_REGISTER_COMPONENT(PlayerCharacterScript);
