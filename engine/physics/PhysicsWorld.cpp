// The physics world's installation, the component hooks handed to its parts, and the order of
// one step.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/Raycast.h"

namespace hw {

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world),
      bodies_(world, colliders_, dynamics_),
      search_(bodies_.StaticTree(), bodies_.MobileTree(), pairs_),
      delivery_(world) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(const World& world) {
    // Asked several times a frame (each ray cast, the main camera): the world's own physics is
    // told by its class alone.
    PhysicsSystem* system = world.Physics();
    if (system && typeid(*system) == typeid(PhysicsWorld))
        return static_cast<PhysicsWorld*>(system);
    return dynamic_cast<PhysicsWorld*>(system);
}

PhysicsWorld& PhysicsWorld::Ensure(World& world) {
    InstallPhysics(world);
    return *Of(world);
}

void PhysicsWorld::Step(Micros step) {
    ++stepIndex_;
    Sync();  // what the scene did since the last step
    BulletBridge::ApplyRigidMoves(bodies_.Rigid());
    Sync();  // where the kinematic moves put their objects
    dynamics_.Simulate(static_cast<float>(ToSeconds(step)), bodies_.Rigid(), bodies_.Bodies(),
                       [this](Body& b) { bodies_.PosedByDynamics(b); });
    search_.Find(bodies_.Dirty(), stepIndex_);
    pairs_.Merge(stepIndex_);
    // Nothing points at the emptied bodies and removed records any more.
    bodies_.EndContactPass();
    colliders_.FreeRemoved();
    delivery_.Deliver(pairs_);
}

void PhysicsWorld::Sync() {
    bodies_.Sync();
}

void PhysicsWorld::AddCollider(Collider& c) {
    colliders_.Add(c);
}

void PhysicsWorld::DeactivateCollider(Collider& c) {
    if (ColliderRecord* r = colliders_.Find(c)) bodies_.Leave(*r);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    ColliderRecord* r = colliders_.Find(c);
    if (!r) return;
    bodies_.Leave(*r);
    colliders_.Remove(*r);
    bodies_.DropBodyOf(c.Object());
}

void PhysicsWorld::AddRigidBody(RigidBody& rb) {
    bodies_.AddRigidBody(rb);
}

void PhysicsWorld::RemoveRigidBody(RigidBody& rb) {
    bodies_.RemoveRigidBody(rb);
}

void PhysicsWorld::AddCamera(Camera& camera) {
    cameras_.push_back(&camera);
}

void PhysicsWorld::RemoveCamera(Camera& camera) {
    std::erase(cameras_, &camera);
}

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit) {
    Sync();
    return CastRay(bodies_.StaticTree(), bodies_.MobileTree(), ray, maxDistance, layerMask,
                   world_.LayerStamp(), hit, rayScratch_);
}

size_t PhysicsWorld::ContactCount() const {
    return pairs_.Count();
}

}  // namespace hw
