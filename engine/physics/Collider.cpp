/*
 * Ties colliders to the physics world through their component hooks. Creation and activation
 * register a collider, deactivation ends its contacts but keeps its record, and removal gives the
 * record up. Creation alone installs a physics world when none exists; the other hooks look one up
 * and skip the call without it.
 */
#include "engine/physics/Collider.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace hw {

RigidBody* Collider::AttachedRigidBody() const {
    // The search starts at the object itself and passes over a body being removed, so a collider
    // can fall through to an ancestor's.
    for (GameObject* o = &Object(); o; o = o->Parent())
        if (auto* rb = o->Get<RigidBody>(); rb && !rb->IsRemovePending()) return rb;
    return nullptr;
}

void Collider::OnCreate() {
    Object().AddPhysicsUsers(1);
    PhysicsWorld::Ensure(GetWorld()).AddCollider(*this);
}

void Collider::OnRemove() {
    if (auto* physics = PhysicsWorld::Of(GetWorld())) physics->RemoveCollider(*this);
    Object().AddPhysicsUsers(-1);
}

void Collider::OnActiveChanged(bool active) {
    auto* physics = PhysicsWorld::Of(GetWorld());
    if (!physics) return;
    if (active)
        physics->AddCollider(*this);
    else
        physics->DeactivateCollider(*this);
}

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
    t.Name("BoxCollider");
    DescribeCommon(t);
    t.Field("size", &BoxCollider::size);
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
    t.Name("SphereCollider");
    DescribeCommon(t);
    t.Field("radius", &SphereCollider::radius);
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
    t.Name("CapsuleCollider");
    DescribeCommon(t);
    t.Field("radius", &CapsuleCollider::radius).Field("height", &CapsuleCollider::height);
}

HW_REGISTER_COMPONENT(BoxCollider);
HW_REGISTER_COMPONENT(SphereCollider);
HW_REGISTER_COMPONENT(CapsuleCollider);

}  // namespace hw
