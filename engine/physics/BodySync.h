// Body sync: the bodies the colliders are grouped into, kept up with the scene. It owns the bodies
// (by their owner objects), the rigid bodies, the two trees of the bodies' world bounds (one of
// static bodies, which have never moved, and one of mobile ones), the list of bodies that changed
// since the last contact pass (dirty), the bodies whose Bullet objects are to be made again, and
// the emptied bodies waiting to be freed after the next contact pass. Each sync joins the
// colliders queued in the registry and reads the objects whose transform changed. Part of the
// physics world (engine internal).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/physics/BoundsTree.h"
#include "engine/physics/PhysicsBodies.h"
#include "engine/physics/PointerMap.h"

namespace hw {

class BulletBridge;
class ColliderRegistry;
class World;

class BodySync {
  public:
    BodySync(World& world, ColliderRegistry& colliders, BulletBridge& dynamics);
    ~BodySync();
    BodySync(const BodySync&) = delete;
    BodySync& operator=(const BodySync&) = delete;

    // Brings the bodies up to date with the scene: queued joins, transform changes, and the
    // Bullet objects of bodies whose solids changed.
    void Sync();

    // A collider leaves its body (deactivated or being removed); its pairs end.
    void Leave(ColliderRecord& r);
    // Drops the body owned by `o` if it is left with neither colliders nor a rigid body.
    void DropBodyOf(const GameObject& o);
    void AddRigidBody(RigidBody& rb);
    void RemoveRigidBody(RigidBody& rb);

    // The body's owner has been moved by the simulation, which knows its pose already.
    void PosedByDynamics(Body& b) { UpdatePose(b, false, true); }

    const RigidBodies& Rigid() const { return rigidBodies_; }
    const PointerMap<GameObject, Body>& Bodies() const { return bodies_; }
    const BoundsTree& StaticTree() const { return staticTree_; }
    const BoundsTree& MobileTree() const { return mobileTree_; }
    // The bodies changed since the last contact pass, each once.
    std::span<Body* const> Dirty() const { return dirty_; }
    // After a contact pass: no body is dirty, and the emptied bodies are freed.
    void EndContactPass();

  private:
    void Join(ColliderRecord& r);
    void ProcessChanged(GameObject& o);
    // Whether the colliders of `o` (which has a parent) are in their body as `o` is placed now.
    bool InPlace(const GameObject& o) const;
    void RefreshSubtree(GameObject& o);
    GameObject& OwnerOf(GameObject& o) const;
    bool IsOwner(const GameObject& o) const;
    Body& BodyFor(GameObject& owner);
    // Places a collider of object `x` in `body`.
    void Assign(ColliderRecord& r, const GameObject& x, Body& body, bool moved);
    void Detach(ColliderRecord& r, bool dropEmpty = true);
    void DropBodyIfEmpty(Body& b);
    void MarkDirty(Body& b);
    // The colliders that joined a body since the last sync take their places in its tree.
    void SettleTrees();
    void MarkDynamicsDirty(Body& b);
    void SetMobile(Body& b);
    bool UpdatePose(Body& b, bool force = false, bool fromDynamics = false);
    void UpdateWorldBounds(Body& b);
    Shape LocalShape(const ColliderRecord& r, const Body& body) const;

    World& world_;
    ColliderRegistry& colliders_;
    BulletBridge& dynamics_;
    uint64_t nextBodyId_ = 1;
    PointerMap<GameObject, Body> bodies_;           // by owner; the map owns them
    std::vector<std::unique_ptr<Body>> graveyard_;  // freed after the next contact pass
    RigidBodies rigidBodies_;
    std::vector<Body*> dirty_;
    std::vector<Body*> dynamicsDirty_;
    std::vector<Body*> unsettled_;  // bodies whose trees hold colliders waiting to be placed
    BoundsTree staticTree_;
    BoundsTree mobileTree_;
    std::vector<GameObject*> walk_;
    std::vector<GameObject*> changes_;
    std::vector<const GameObject*> moved_;  // this sync's changes, sorted (rigid bodies below)
};

}  // namespace hw
