/*
 * Turns a touched egg into a flock member and gives it a place in the formation. A touch leads to
 * AssignToPlayer, which picks the layout from the GameManager's sortType; the layout method
 * derives a slot from the group's child count, moves the egg, colours it and parents it, and the
 * outline is set last. ReAssign takes the same path again for an egg already collected, so joining
 * and re-laying share one set of rules.
 */
#include "Scripts/PickUpObjScript.h"

#include <cmath>

#include "GameConstants.h"
#include "Scripts/EggScript.h"
#include "Scripts/GameManager.h"
#include "Scripts/PlayerManager.h"
#include "Scripts/SoundManagerScript.h"
#include "engine/core/Trig.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"

namespace {

// The offset (x, z) of slot n of the circle: ring r holds 6r slots, each ring starts on +x and
// fills towards +z.
hw::Vec2 CircleSlot(int n) {
    // Slots count from 1, since child 0 of the group is its body. Rings 1 to r hold 3r(r + 1)
    // slots together, so n = 7 gives k = 6, which fills ring 1 and moves on to ring 2.
    const long k = n - 1;
    long r = 1;
    while (k >= 3 * r * (r + 1)) ++r;
    // Place within the ring, after the 3r(r - 1) slots of the inner rings: n = 8 gives r = 2, j =
    // 1 and an angle of 30 degrees.
    const long j = k - 3 * r * (r - 1);
    const double theta = (360.0 / static_cast<double>(6 * r)) * static_cast<double>(j) *
                         3.14159265358979323846 / 180.0;
    return {static_cast<float>(static_cast<double>(r) * hw::Cos(theta)),
            static_cast<float>(static_cast<double>(r) * hw::Sin(theta))};
}

// The point reached after n unit steps along the square spiral that starts at the origin heading
// +x, turns from +x towards +z after each segment, with segment lengths 1, 1, 2, 2, 3, 3, ...
hw::Vec2 SquareSlot(int n) {
    // Whole segments are walked at once and the last is cut to the steps left: n = 4 goes 1 along
    // +x, 1 along +z and 2 along -x, ending at (-1, 1).
    long x = 0, z = 0, dx = 1, dz = 0, length = 1, remaining = n;
    for (int segment = 0; remaining > 0; ++segment) {
        const long step = remaining < length ? remaining : length;
        x += dx * step;
        z += dz * step;
        remaining -= step;
        // A quarter turn maps (dx, dz) to (-dz, dx); the old dz is saved because the next line
        // overwrites it.
        const long turned = -dz;
        dz = dx;
        dx = turned;
        if (segment % 2 == 1) ++length;
    }
    return {static_cast<float>(x), static_cast<float>(z)};
}

void SetOutline(hw::GameObject& object, bool on) {
    if (auto* outline = object.Get<hw::Outline>()) outline->enabled = on;
}

}  // namespace

void PickUpObjScript::OnCreate() {
    hw::GameObject* soundObject = FindWithTag("SoundManager");
    sound = soundObject ? soundObject->GetRef<SoundManagerScript>() : hw::Ref<SoundManagerScript>();
    isCollected = false;
    hw::GameObject* group = FindWithTag("Player");
    player = group ? group->Handle() : hw::ObjectRef();
}

void PickUpObjScript::OnTriggerEnter(hw::Collider& other) {
    const hw::GameObject& toucher = other.Object();
    const bool byGroup = toucher.CompareTag("Player") || (player && toucher.IsChildOf(*player));
    if (!byGroup || isCollected) return;
    AssignToPlayer();
    if (player)
        GetWorld().GetTrace().Event(
            "egg-joined", {{"egg", Object().Name()}, {"members", player->ChildCount() - 1}});
    if (sound) sound->PlaySFXClip(Sfx::kEggPickUp);
}

void PickUpObjScript::AssignToPlayer() {
    // Set before the layout and never cleared here, so a later touch cannot make the egg join
    // twice.
    isCollected = true;
    if (!player) return;
    const hw::GameObject* managerObject = FindWithTag("GameManager");
    const auto* manager = managerObject ? managerObject->Get<GameManager>() : nullptr;
    // Without a GameManager the flock falls back to a line.
    const EggSortType sortType = manager ? manager->sortType : EggSortType::line;
    switch (sortType) {
        case EggSortType::square:
            AssignInSquare();
            break;
        case EggSortType::circle:
            AssignInCircle();
            break;
        case EggSortType::line:
            AssignInLine();
            break;
    }
    const auto* flock = player->Get<PlayerManager>();
    // With no PlayerManager the range is 0, which no distance is below, so the outline goes off.
    const float range = flock ? flock->destroyThreshold : 0.0f;
    const bool inside = glm::distance(player->Position(), Object().Position()) < range;
    SetOutline(Object(), inside);
    if (const auto* egg = GetComponent<EggScript>(); egg && egg->eggHolderObj)
        for (hw::GameObject* part : egg->eggHolderObj->Children()) SetOutline(*part, inside);
}

void PickUpObjScript::AssignInLine() {
    // Read before SetParent, while the egg is not yet counted: a group holding only its body gives
    // n = 1, one unit ahead on z. The circle and square layouts rely on the same order.
    const int n = player->ChildCount();
    const hw::Vec3 g = player->Position();
    Object().SetPosition({g.x, Object().Position().y, g.z + static_cast<float>(n)});
    AssignMat();
    Object().SetParent(player.Get(), true);
}

void PickUpObjScript::AssignInCircle() {
    const int n = player->ChildCount();
    const hw::Vec3 g = player->Position();
    const hw::Vec2 offset = CircleSlot(n);
    Object().SetPosition({g.x + offset.x, Object().Position().y, g.z + offset.y});
    AssignMat();
    Object().SetParent(player.Get(), true);
}

void PickUpObjScript::AssignInSquare() {
    const int n = player->ChildCount();
    const hw::Vec3 g = player->Position();
    const hw::Vec2 offset = SquareSlot(n);
    Object().SetPosition({g.x + offset.x, Object().Position().y, g.z + offset.y});
    AssignMat();
    Object().SetParent(player.Get(), true);
}

void PickUpObjScript::AssignMat() {
    const auto* flock = player ? player->Get<PlayerManager>() : nullptr;
    auto* renderer = GetComponent<hw::MeshRenderer>();
    if (!flock || !renderer) return;
    // Measured from the egg's current position, so the layout methods must move the egg before
    // calling this.
    const float d = glm::distance(Object().Position(), player->Position());
    renderer->material = d > flock->destroyThreshold ? redMat : greenMat;
}

// Detaches now and rejoins through a delayed call, so ReassignPickUps can empty the group first.
// Rejoining at once would count members still waiting: with three eggs, the first would get slot 3
// instead of slot 1.
void PickUpObjScript::ReAssign() {
    Object().SetParent(nullptr, true);
    Invoke("AssignToPlayer", 0.001);
}

void PickUpObjScript::Describe(hw::TypeBuilder<PickUpObjScript>& t) {
    t.Name("PickUpObjScript")
        .Field("isCollected", &PickUpObjScript::isCollected)
        .Field("player", &PickUpObjScript::player)
        .Field("greenMat", &PickUpObjScript::greenMat)
        .Field("redMat", &PickUpObjScript::redMat)
        .Field("sound", &PickUpObjScript::sound)
        .Method("AssignToPlayer", &PickUpObjScript::AssignToPlayer)
        .Method("AssignInLine", &PickUpObjScript::AssignInLine)
        .Method("AssignInCircle", &PickUpObjScript::AssignInCircle)
        .Method("AssignInSquare", &PickUpObjScript::AssignInSquare)
        .Method("AssignMat", &PickUpObjScript::AssignMat)
        .Method("ReAssign", &PickUpObjScript::ReAssign);
}

HW_REGISTER_COMPONENT(PickUpObjScript);
