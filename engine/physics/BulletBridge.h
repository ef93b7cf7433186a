// The bridge to Bullet, which simulates the dynamic rigid bodies against the solid colliders: the
// Bullet world (made when the first body needs it) and each body's Bullet object, a compound of
// its solid colliders. Only BulletBridge.cpp includes Bullet. Part of the physics world (engine
// internal).
#pragma once

#include <functional>
#include <memory>

#include "engine/physics/PhysicsBodies.h"
#include "engine/physics/PointerMap.h"

namespace hw {

struct Dynamics;  // the Bullet world

class BulletBridge {
  public:
    BulletBridge();
    ~BulletBridge();

    // Makes the body's Bullet object again from its solid colliders and rigid body (none when it
    // has neither), and takes it out of the Bullet world.
    void Rebuild(Body& b);
    void Destroy(Body& b);
    // Tells the body's Bullet object its pose, and that the body has started to move.
    void PushPose(Body& b);
    void SetMobile(Body& b);

    // The moves and turns game code asked of the rigid bodies that are not carried by the
    // simulation: kinematic moves and every turn, applied to their objects.
    static void ApplyRigidMoves(const RigidBodies& rigidBodies);
    // Steps the simulation of the dynamic bodies by `dt` seconds, carrying each to its move target;
    // each one's object and rigid body are given the result, then moved(body) is called.
    void Simulate(float dt, const RigidBodies& rigidBodies,
                  const PointerMap<GameObject, Body>& bodies,
                  const std::function<void(Body&)>& moved);

  private:
    std::unique_ptr<Dynamics> dynamics_;
};

}  // namespace hw
