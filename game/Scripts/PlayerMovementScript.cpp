/*
 * Two tweens move the group on separate axes, so neither disturbs the other: one z move started at
 * creation, and short x moves that OnFrame starts while a drag is on. The end of the z move calls
 * GameManager::NextPhase, and OnFrame reads levelPhase from the same manager each frame to know
 * whether steering is still allowed. PointerOnGround supplies the ground point both for the offset
 * taken at the press and for each later target.
 */
#include "Scripts/PlayerMovementScript.h"

#include "Scripts/GameManager.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace {
constexpr float kRayLength = 100.0f;
}

void PlayerMovementScript::OnCreate() {
    isHolding = false;
    // Without an end marker no forward move starts, so its completion never calls NextPhase;
    // OnFrame can still steer.
    if (!endPos) {
        GetLog().Error("the run has no end marker");
        return;
    }
    hw::World* world = &GetWorld();
    Tweens()
        .MoveZ(Object(), endPos->Position().z, levelTime)
        .SetEase(hw::Ease::Linear)
        .OnComplete([world] {
            // The manager is found by its name here, not by its tag.
            if (hw::GameObject* managerObj = world->FindByName("GameManager"))
                if (auto* manager = managerObj->Get<GameManager>()) manager->NextPhase();
        });
}

void PlayerMovementScript::OnFrame() {
    hw::GameObject* managerObj = FindWithTag("GameManager");
    const auto* manager = managerObj ? managerObj->Get<GameManager>() : nullptr;
    if (!manager || manager->levelPhase != 0) return;  // steering ends with the run

    const hw::PointerState& pointer = GetWorld().Input().pointer;
    hw::GameObject& group = Object();
    if (pointer.held && !isHolding) {
        isHolding = true;
        hw::RaycastHit hit;
        // The offset stops the group from jumping under the finger: with the group at x 2 and the
        // press at x 5 it is -3, so a finger moved to 6 aims at 3.
        if (PointerOnGround(hit)) initialDist = group.Position().x - hit.point.x;
    }
    if (pointer.released && isHolding) isHolding = false;
    if (!isHolding) return;

    hw::RaycastHit hit;
    if (!PointerOnGround(hit)) return;
    const float target = hit.point.x + initialDist;
    // A target outside the range is not clamped: this frame starts no move at all.
    if (target < xMin || target > xMax) return;
    if (sideMove.IsActive() && target == sideTarget) return;
    sideMove = Tweens().MoveX(group, target, moveDelay);
    sideTarget = target;
}

// The callers read hit only after a true result; a missing main camera counts as a miss.
bool PlayerMovementScript::PointerOnGround(hw::RaycastHit& hit) const {
    hw::World& world = GetWorld();
    const hw::Camera* camera = hw::Camera::Main(world);
    if (!camera) return false;
    const hw::Ray ray = camera->ScreenPointToRay(world.Input().pointer.position);
    return hw::Raycast(world, ray, kRayLength, hw::LayerMask(world, {"Ground"}), hit);
}

void PlayerMovementScript::Describe(hw::TypeBuilder<PlayerMovementScript>& t) {
    t.Name("PlayerMovementScript")
        .Field("endPos", &PlayerMovementScript::endPos)
        .Field("xMin", &PlayerMovementScript::xMin)
        .Field("xMax", &PlayerMovementScript::xMax)
        .Field("levelTime", &PlayerMovementScript::levelTime)
        .Field("moveDelay", &PlayerMovementScript::moveDelay)
        .Field("isHolding", &PlayerMovementScript::isHolding)
        .Field("initialDist", &PlayerMovementScript::initialDist);
}

HW_REGISTER_COMPONENT(PlayerMovementScript);
