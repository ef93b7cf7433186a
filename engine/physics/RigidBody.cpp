/*
 * Adds the component to its world's physics on creation and takes it out on removal. Move requests
 * are only stored here, each with its own flag, so a later call overwrites a pending one.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace hw {

Vec3 RigidBody::Position() const {
    return Object().Position();
}

Quat RigidBody::Rotation() const {
    return Object().Rotation();
}

void RigidBody::MovePosition(Vec3 position) {
    hasMove = true;
    movePosition = position;
}

void RigidBody::MoveRotation(Quat rotation) {
    hasMoveRotation = true;
    moveRotation = rotation;
}

void RigidBody::OnCreate() {
    PhysicsWorld::Ensure(GetWorld()).AddRigidBody(*this);
}

void RigidBody::OnRemove() {
    // Unlike in OnCreate, a null physics world is accepted and removal does nothing.
    if (auto* physics = PhysicsWorld::Of(GetWorld())) physics->RemoveRigidBody(*this);
}

void RigidBody::Describe(TypeBuilder<RigidBody>& t) {
    t.Name("RigidBody")
        .Field("isKinematic", &RigidBody::isKinematic)
        .Field("mass", &RigidBody::mass)
        .Field("useGravity", &RigidBody::useGravity);
}

HW_REGISTER_COMPONENT(RigidBody);

}  // namespace hw
