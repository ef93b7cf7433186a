#include "Scripts/PlayerManager.h"

#include <algorithm>
#include <limits>

#include "Scripts/EggScript.h"
#include "Scripts/PickUpObjScript.h"
#include "engine/core/World.h"

namespace {

float DistanceBetween(const hw::GameObject& a, const hw::GameObject& b) {
    return glm::distance(a.Position(), b.Position());
}

// Only eggs are trimmed: a child without an egg (a scene fault) is never taken for one.
bool IsUnhatchedEgg(const hw::GameObject& child) {
    const auto* egg = child.Get<EggScript>();
    return egg && !egg->isHatched;
}

// The world's straggler-dropped event.
struct StragglerDroppedEvent {
    hw::Event<> event;
};

}  // namespace

hw::Event<>& PlayerManager::StragglerDropped(hw::World& world) {
    return world.Service<StragglerDroppedEvent>().event;
}

void PlayerManager::OnCreate() {
    doDestroy = false;
    // Every change of an egg's stage restarts the straggler countdown of the level's flock, the
    // group found by the tag "Player" at that moment.
    EggScript::StageChanged(GetWorld()).Add(*this, [this] {
        if (hw::GameObject* group = FindWithTag("Player");
            group && group->Get<PlayerManager>() == this)
            destroyTimer = 0;
    });
}

void PlayerManager::OnFrame() {
    CheckThreshold();
    if (!doDestroy || Object().ChildCount() < 2) return;
    destroyTimer += Time().DeltaTime();
    if (destroyTimer > pickUpObjDestroyDelay) {
        if (hw::GameObject* farthest = FindFarthestEgg()) {
            GetWorld().GetTrace().Event("egg-left",
                                        {{"egg", farthest->Name()}, {"reason", "straggler"}});
            Destroy(*farthest);
            StragglerDropped(GetWorld()).Raise();
        }
        destroyTimer = 0;
    }
}

void PlayerManager::PlayPlayerVFX(int index) {
    vfxIndex = index;
    if (index >= 0 && index < static_cast<int>(VFX.size()) && VFX[static_cast<size_t>(index)])
        VFX[static_cast<size_t>(index)]->SetActive(true);
    Invoke("StopPlayerVFX", 1);
}

void PlayerManager::StopPlayerVFX() {
    if (vfxIndex >= 0 && vfxIndex < static_cast<int>(VFX.size()) &&
        VFX[static_cast<size_t>(vfxIndex)])
        VFX[static_cast<size_t>(vfxIndex)]->SetActive(false);
}

hw::GameObject* PlayerManager::FindFarthestEgg() const {
    const hw::GameObject& group = Object();
    int first = 1;
    while (first < group.ChildCount() && !IsUnhatchedEgg(*group.Child(first))) ++first;
    return first < group.ChildCount() ? group.Child(FarthestMember(true, first)) : nullptr;
}

hw::GameObject* PlayerManager::FindFarthestChild() const {
    return Object().Child(FarthestMember(false));
}

// Child 0 is the starting candidate whatever it is; a later child replaces it only when it is
// farther (and, with unhatchedOnly, an unhatched egg). The engine keeps the group's farthest
// child; only when that one is not a candidate are the members walked.
int PlayerManager::FarthestMember(bool unhatchedOnly, int firstEgg) const {
    const hw::GameObject& group = Object();
    const int farthest = group.FarthestChild().index;
    if (!unhatchedOnly || farthest <= 0 || IsUnhatchedEgg(*group.Child(farthest)))
        return std::max(farthest, 0);
    const hw::Vec3 centre = group.Position();
    int candidate = 0;
    float candidateDistance = glm::distance(group.ChildPosition(0), centre);
    for (int i = std::max(firstEgg, 1); i < group.ChildCount(); ++i) {
        const float d = glm::distance(group.ChildPosition(i), centre);
        if (d > candidateDistance && IsUnhatchedEgg(*group.Child(i))) {
            candidate = i;
            candidateDistance = d;
        }
    }
    return candidate;
}

void PlayerManager::CheckThreshold() {
    if (Object().ChildCount() < 2) return;
    const hw::GameObject* farthest = FindFarthestEgg();
    if (!farthest) return;
    if (DistanceBetween(*farthest, Object()) > destroyThreshold) {
        doDestroy = true;
    } else {
        doDestroy = false;
        destroyTimer = 0;
    }
}

// A range of 0 or below leaves nothing to divide by: a member beyond it is past the edge out of
// all proportion and reads as the largest ratio, as does a spread over a range too small to
// divide by; a flock that has not spread at all over a range of 0 reads 0.
float PlayerManager::GetFarthestThreshold() const {
    constexpr float kPastAllProportion = std::numeric_limits<float>::max();
    const float d = DistanceBetween(*FindFarthestChild(), Object());
    if (destroyThreshold > 0) return std::min(d / destroyThreshold, kPastAllProportion);
    return d > destroyThreshold ? kPastAllProportion : 0.0f;
}

void PlayerManager::ReassignPickUps() {
    hw::GameObject& group = Object();
    const int members = group.ChildCount() - 1;
    // Each re-join detaches the member at index 1, so the next one moves up; a child without a
    // pick-up (a scene fault) is stepped over and stays where it is.
    int index = 1;
    for (int i = 0; i < members && index < group.ChildCount(); ++i) {
        if (auto* pickUp = group.Child(index)->Get<PickUpObjScript>())
            pickUp->ReAssign();
        else
            ++index;
    }
}

// Any member counts, the last one included: a goal met by a single bird, or by the bird that
// joined last, still goes on to the second phase.
bool PlayerManager::HasChickenOrDuck() const {
    const hw::GameObject& group = Object();
    for (int i = 1; i < group.ChildCount(); ++i) {
        const auto* egg = group.Child(i)->Get<EggScript>();
        if (egg && (egg->isChicken || egg->isDuck)) return true;
    }
    return false;
}

int PlayerManager::NumberOfChickens() const {
    const hw::GameObject& group = Object();
    int n = 0;
    for (int i = 1; i < group.ChildCount(); ++i) {
        const auto* egg = group.Child(i)->Get<EggScript>();
        if (egg && egg->isChicken) ++n;
    }
    return n;
}

int PlayerManager::NumberOfDucks() const {
    const hw::GameObject& group = Object();
    int n = 0;
    for (int i = 1; i < group.ChildCount(); ++i) {
        const auto* egg = group.Child(i)->Get<EggScript>();
        if (egg && egg->isDuck) ++n;
    }
    return n;
}

void PlayerManager::Describe(hw::TypeBuilder<PlayerManager>& t) {
    t.Name("PlayerManager")
        .Field("VFX", &PlayerManager::VFX)
        .Field("pickUpObjDestroyDelay", &PlayerManager::pickUpObjDestroyDelay)
        .Field("destroyThreshold", &PlayerManager::destroyThreshold)
        .Field("destroyTimer", &PlayerManager::destroyTimer)
        .Field("vfxIndex", &PlayerManager::vfxIndex)
        .Field("doDestroy", &PlayerManager::doDestroy)
        .Method("PlayPlayerVFX", &PlayerManager::PlayPlayerVFX)
        .Method("StopPlayerVFX", &PlayerManager::StopPlayerVFX)
        .Method("CheckThreshold", &PlayerManager::CheckThreshold)
        .Method("ReassignPickUps", &PlayerManager::ReassignPickUps);
}

HW_REGISTER_COMPONENT(PlayerManager);
