// A rigid body moved by the physics world (dynamic) or by game code (kinematic). A dynamic body
// falls under gravity (unless useGravity is off) and is pushed out of solid colliders, but never
// toppled: its rotation is driven by the game only (MoveRotation, angular velocity). Position,
// rotation and velocities are read and written in world space; the body's colliders are those
// on its object and below it. Moves and velocities set by game code take effect in the next
// physics step; after a step the velocities read back what the simulation made of them.
#pragma once

#include "engine/core/Component.h"

namespace hw {

class RigidBody : public Component {
  public:
    bool isKinematic = false;
    float mass = 1.0f;
    bool useGravity = true;

    Vec3 Position() const;
    Quat Rotation() const;
    // Moves the body to a position / rotation during the next physics step.
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);
    Vec3 Velocity() const { return velocity_; }
    void SetVelocity(Vec3 v) { velocity_ = v; }
    Vec3 AngularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(Vec3 v) { angularVelocity_ = v; }

    static void Describe(TypeBuilder<RigidBody>& t);

    void OnCreate() override;
    void OnRemove() override;

    // State the physics world reads and writes (engine internal).
    bool hasMove = false;
    Vec3 movePosition{0, 0, 0};
    bool hasMoveRotation = false;
    Quat moveRotation{1, 0, 0, 0};
    int physicsSlot = -1;

  private:
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
};

}  // namespace hw
