// The physics world behind colliders, rigid bodies, cameras and ray casts (engine internal: game
// code uses Collider.h, RigidBody.h, Camera.h and Physics.h). It runs in the physics phase of the
// frame, once per fixed step, after the per-step moments.
//
// Colliders are grouped into bodies: the colliders of one hierarchy move as one body owned by its
// root, or by the nearest object above them that has a rigid body. A body keeps its colliders in a
// tree of bounds in its own frame (kept balanced as colliders join and leave), so moving a group
// with thousands of child colliders is one update. Bodies sit in two trees of world bounds, one for
// bodies that have never moved and one for the others; contacts are looked for only around bodies
// that changed since the last step. Touching pairs live in a list in delivery order; stays are told
// only to objects with a component that overrides them.
// Bullet simulates the dynamic rigid bodies against the solid colliders.
//
// The world is made of parts that each own their state: the collider registry
// (ColliderRegistry.h), body sync (BodySync.h), the Bullet bridge (BulletBridge.h), the contact
// search (ContactSearch.h), the pair table (PairTable.h), contact delivery (ContactDelivery.h)
// and ray casts (Raycast.h); what they share of colliders and bodies is in PhysicsBodies.h. This
// class hands the component hooks to them and runs a step in order.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Backends.h"
#include "engine/core/Math.h"
#include "engine/physics/BodySync.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/ColliderRegistry.h"
#include "engine/physics/ContactDelivery.h"
#include "engine/physics/ContactSearch.h"
#include "engine/physics/PairTable.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Raycast.h"

namespace hw {

class Camera;
class Collider;
class RigidBody;
class World;

class PhysicsWorld : public PhysicsSystem {
  public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    // The physics world installed in `world`, or nullptr; Ensure installs one when missing.
    static PhysicsWorld* Of(const World& world);
    static PhysicsWorld& Ensure(World& world);

    void Step(Micros step) override;

    // Component hooks. A collider joins at the next physics step (or ray cast) after AddCollider,
    // with the centre, size and trigger flag it has then.
    void AddCollider(Collider& c);
    void DeactivateCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddRigidBody(RigidBody& rb);
    void RemoveRigidBody(RigidBody& rb);
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    const std::vector<Camera*>& Cameras() const { return cameras_; }

    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit);

    // Brings the bodies up to date with the scene (joins and transform changes).
    void Sync() override;

    // Number of contact pairs now touching (tests and benchmarks).
    size_t ContactCount() const;

  private:
    // Declared in the order they are made in: the bodies leave the Bullet world before the
    // bridge ends it, and the records they point at are freed last.
    World& world_;
    uint64_t stepIndex_ = 0;
    ColliderRegistry colliders_;
    BulletBridge dynamics_;
    BodySync bodies_;
    PairTable pairs_;
    ContactSearch search_;
    ContactDelivery delivery_;
    RayScratch rayScratch_;
    std::vector<Camera*> cameras_;
};

}  // namespace hw
