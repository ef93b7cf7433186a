// Looks after the flock on the player group (tagged "Player"): the group's range, trimming of
// unhatched eggs beyond it one per delay period (each frame), re-laying the whole flock, counting
// chickens and ducks, the spread for the heat meter, and the short effects shown at doorways.
// Every change of an egg's stage (EggScript::StageChanged) restarts the straggler countdown; each
// egg trimmed as a straggler raises the world's StragglerDropped event.
// Child 0 of the group is its own body; children 1 and up are the flock members in join order.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Event.h"

class PlayerManager : public hw::Component {
  public:
    std::vector<hw::ObjectRef> VFX;
    float pickUpObjDestroyDelay = 0;
    float destroyThreshold = 0;
    float destroyTimer = 0;
    int vfxIndex = 0;
    bool doDestroy = false;

    void OnCreate() override;
    void OnFrame() override;

    void PlayPlayerVFX(int index);
    void StopPlayerVFX();
    hw::GameObject* FindFarthestEgg() const;
    hw::GameObject* FindFarthestChild() const;
    void CheckThreshold();
    float GetFarthestThreshold() const;
    void ReassignPickUps();
    bool HasChickenOrDuck() const;
    int NumberOfChickens() const;
    int NumberOfDucks() const;

    // Raised when the flock of the world drops an egg that strayed beyond its range.
    static hw::Event<>& StragglerDropped(hw::World& world);

    static void Describe(hw::TypeBuilder<PlayerManager>& t);

  private:
    // Index of the child farthest from the group. With unhatchedOnly, `firstEgg` is the first
    // child that may be an unhatched egg: the children between 0 and it are known to be none.
    int FarthestMember(bool unhatchedOnly, int firstEgg = 1) const;
};
