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
// The class is defined in one file per part, named beside its operations below; what
// they share of colliders and bodies is in PhysicsBodies.h.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Backends.h"
#include "engine/core/Math.h"
#include "engine/physics/BoundsTree.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PointerMap.h"
#include "engine/physics/Shapes.h"

namespace hw {

class Camera;
class Collider;
class Component;
class GameObject;
class RigidBody;
class World;
struct Body;
struct Dynamics;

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

    struct Record;  // one collider in the physics world

  private:
    // Two colliders in contact. A pair holds while both sides stay joined: leaving bumps a
    // collider's epoch, which ends its pairs without looking for them.
    struct Pair {
        uint64_t key = 0;     // the colliders' ids, the side that joined first in the high half
        Record* a = nullptr;  // the side that joined first
        Record* b = nullptr;
        uint32_t epochA = 0;
        uint32_t epochB = 0;
        uint64_t seen = 0;  // the last step that found them touching
        bool trigger = false;
    };

    // ColliderRegistry.cpp
    Record* RecordOf(const Collider& c) const;
    // BodySync.cpp
    void Join(Record& r);
    void Leave(Record& r);
    void ProcessChanged(GameObject& o);
    void RefreshSubtree(GameObject& o);
    GameObject& OwnerOf(GameObject& o) const;
    bool IsOwner(const GameObject& o) const;
    Body& BodyFor(GameObject& owner);
    void Assign(Record& r, Body& body, bool moved);
    void Detach(Record& r, bool dropEmpty = true);
    void DropBodyIfEmpty(Body& b);
    void MarkDirty(Body& b);
    void MarkDynamicsDirty(Body& b);
    void SetMobile(Body& b);
    bool UpdatePose(Body& b, bool force = false, bool fromDynamics = false);
    void UpdateWorldBounds(Body& b);
    Shape LocalShape(const Record& r, const Body& body) const;
    // BulletBridge.cpp
    void ApplyRigidMoves();
    void SimulateDynamics(float dt);
    void RebuildDynamics(Body& b);
    void DestroyDynamics(Body& b);
    void PushPoseToDynamics(Body& b);
    void SetDynamicsMobile(Body& b);
    // ContactSearch.cpp
    void FindContacts();
    const Shape& WorldShape(const Body& b, const Record& r, Shape& scratch);
    void TestNearSingles(Body& b);
    void TestBodies(Body& a, Body& b);
    void TestAgainst(Body& b, Record& rs, Body& c);
    void TestPair(Record& ra, const Shape& wa, Record& rb, const Shape& wb);
    // PairTable.cpp (Holds and FindPair inline in PhysicsBodies.h)
    static bool Holds(const Pair& p);
    int FindPair(uint64_t key) const;
    void IndexPairs();
    void MergePairs();
    // ContactDelivery.cpp
    bool Listens(Record& r, uint32_t moment);
    void DeliverSide(Record& self, Record& other, uint32_t moment);
    void Deliver();

    World& world_;
    uint64_t stepIndex_ = 0;
    uint32_t nextColliderId_ = 1;
    uint64_t nextBodyId_ = 1;

    std::vector<std::unique_ptr<Record>> records_;         // by Collider::physicsSlot
    std::vector<std::unique_ptr<Record>> removedRecords_;  // freed after the next contact pass
    std::vector<int> freeSlots_;
    std::vector<std::pair<int, uint32_t>> pendingJoins_;  // slot and collider id
    PointerMap<GameObject, Body> bodies_;                 // by owner; the map owns them
    PointerMap<GameObject, Record> objectRecords_;        // the first collider of each object
    std::vector<std::unique_ptr<Body>> graveyard_;        // freed after the next contact pass
    std::unordered_map<const GameObject*, RigidBody*> rigidBodies_;
    std::vector<Body*> dirty_;
    std::vector<Body*> dynamicsDirty_;
    BoundsTree staticTree_;
    BoundsTree mobileTree_;
    std::vector<Pair> pairs_;              // by key: the delivery order
    std::vector<uint64_t> pairIndex_;      // open addressing: key, or 0 when free
    std::vector<uint32_t> pairIndexSlot_;  // the pair's place in pairs_, next to its key
    std::vector<Pair> newPairs_;           // found this step, not in pairs_ before
    std::vector<Pair> merged_;
    std::vector<uint32_t> entries_;  // new pairs (places in pairs_), told before every stay
    std::vector<Camera*> cameras_;
    std::vector<Record*> hits_;
    std::vector<int> stack_;
    std::vector<Body*> candidates_;
    std::vector<Body*> nearBodies_;  // bodies of one collider near the body being tested
    std::vector<Aabb> nearBoxes_;    // their bounds in its frame
    BoundsTree::ManyScratch near_;
    std::vector<Shape> placed_;         // world shapes of the colliders of the body being tested
    std::vector<uint64_t> placedPass_;  // the pass that placed each
    uint64_t placePass_ = 0;
    const Body* placing_ = nullptr;  // the body whose colliders placed_ holds
    std::vector<GameObject*> walk_;
    std::vector<GameObject*> changes_;

    std::unique_ptr<Dynamics> dynamics_;
};

}  // namespace hw
