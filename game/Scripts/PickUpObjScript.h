// An egg on the track that joins the flock when the player group, or anything inside the group's
// hierarchy, touches it (trigger entry): it is placed at once on the next slot of the current
// formation, coloured and outlined by the group's range, and becomes a child of the group.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"

class SoundManagerScript;

class PickUpObjScript : public hw::Component {
  public:
    bool isCollected = false;
    hw::ObjectRef player;
    hw::Material greenMat;
    hw::Material redMat;
    hw::Ref<SoundManagerScript> sound;

    void OnCreate() override;
    void OnTriggerEnter(hw::Collider& other) override;

    void AssignToPlayer();
    void AssignInLine();
    void AssignInCircle();
    void AssignInSquare();
    void AssignMat();
    void ReAssign();

    static void Describe(hw::TypeBuilder<PickUpObjScript>& t);
};
