/*
 * Places the camera from the level's phase and two flags. `player` first holds the group, then the
 * carrier, and the distance measured at creation serves both. Between the two, a tween moves the
 * camera and the per-frame code writes no position.
 */
#include "Scripts/CameraScript.h"

#include <cmath>

#include "Scripts/GameManager.h"
#include "engine/core/Tween.h"

void CameraScript::OnCreate() {
    isCharacterFollow = false;
    isTransitioning = false;
    hw::GameObject* group = FindWithTag("Player");
    if (!group) return;
    player = group->Handle();
    // A camera at z -8 and a group at z 2 give 10, so a group at z 50 puts the camera at z 40.
    zOffset = group->Position().z - Object().Position().z;
}

void CameraScript::OnLateFrame() {
    if (!player) return;
    hw::GameObject& self = Object();
    const hw::Vec3 c = self.Position();
    const hw::Vec3 p = player->Position();
    const float distance = std::abs(zOffset);
    if (isCharacterFollow) {
        self.SetPosition({p.x, c.y, p.z - distance});
        return;
    }
    hw::GameObject* managerObject = FindWithTag("GameManager");
    auto* manager = managerObject ? managerObject->Get<GameManager>() : nullptr;
    if (!manager) return;
    if (manager->levelPhase == 0) {
        self.SetPosition({c.x, c.y, p.z - distance});
    } else if (manager->levelPhase == 1 && !isTransitioning && manager->phase2) {
        hw::GameObject* carrier = FindWithTag("PlayerChar");
        if (!carrier) return;
        // Set after the carrier is found, so a failed lookup is tried again next frame, and never
        // cleared, so the hop starts once.
        isTransitioning = true;
        player = carrier->Handle();
        const hw::Vec3 target = carrier->Position();
        Tweens()
            .Jump(self, {target.x, c.y, target.z - distance}, 2.0f, 1, 1.0)
            .OnComplete([camera = Handle<CameraScript>()] {
                // The handle is tested because the camera may be gone when the tween ends.
                if (camera) camera->isCharacterFollow = true;
            });
    }
}

void CameraScript::Describe(hw::TypeBuilder<CameraScript>& t) {
    t.Name("CameraScript")
        .Field("player", &CameraScript::player)
        .Field("zOffset", &CameraScript::zOffset)
        .Field("isCharacterFollow", &CameraScript::isCharacterFollow)
        .Field("isTransitioning", &CameraScript::isTransitioning);
}

HW_REGISTER_COMPONENT(CameraScript);
