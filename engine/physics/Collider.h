// Colliders: box, sphere and capsule volumes attached to scene objects. A collider is solid or a
// trigger; it takes part in contacts on its object's physics layer while its object is active.
// Colliders on children move with their parents, however the parent is moved. Contacts are
// found once per physics step and delivered to every component of both objects.
#pragma once

#include "engine/core/Component.h"

namespace hw {

class RigidBody;

class Collider : public Component {
  public:
    Vec3 center{0, 0, 0};
    bool isTrigger = false;

    // The first rigid body on this object or an ancestor, if any.
    RigidBody* AttachedRigidBody() const;

    void OnCreate() override;
    void OnRemove() override;
    void OnActiveChanged(bool active) override;

    // Backend slot of the physics world (engine internal).
    int physicsSlot = -1;

  protected:
    template <class T>
    static void DescribeCommon(TypeBuilder<T>& t) {
        t.Field("center", static_cast<Vec3 T::*>(&T::center))
            .Field("isTrigger", static_cast<bool T::*>(&T::isTrigger));
    }
};

class BoxCollider : public Collider {
  public:
    Vec3 size{1, 1, 1};
    static void Describe(TypeBuilder<BoxCollider>& t);
};

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;
    static void Describe(TypeBuilder<SphereCollider>& t);
};

// A capsule along its object's y axis: `height` is the full height including the caps.
class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;
    static void Describe(TypeBuilder<CapsuleCollider>& t);
};

}  // namespace hw
