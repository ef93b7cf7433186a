// The physics world's installation and the order of one step; each part of the step has a file
// of its own (PhysicsWorld.h names them).
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsBodies.h"

namespace hw {

PhysicsWorld* PhysicsWorld::Of(const World& world) {
    return dynamic_cast<PhysicsWorld*>(world.Physics());
}

PhysicsWorld& PhysicsWorld::Ensure(World& world) {
    InstallPhysics(world);
    return *Of(world);
}

void PhysicsWorld::Step(Micros step) {
    ++stepIndex_;
    Sync();
    ApplyRigidMoves();
    Sync();
    SimulateDynamics(static_cast<float>(ToSeconds(step)));
    FindContacts();
    Deliver();
}

}  // namespace hw
