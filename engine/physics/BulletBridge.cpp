// The bridge to Bullet: each body with solid colliders or a rigid body has one Bullet object, a
// compound of its solids.
#include "engine/physics/BulletBridge.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"

namespace hw {

namespace {

constexpr float kGravity = -9.81f;
// Bullet collision groups: dynamic bodies meet everything, the rest meet only dynamic bodies.
constexpr int kGroupDynamic = 1;
constexpr int kGroupOther = 2;

btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btMatrix3x3 ToBt(const glm::mat3& m) {
    return btMatrix3x3(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2],
                       m[2][2]);
}

}  // namespace

// The Bullet world that simulates dynamic rigid bodies against solid colliders.
struct Dynamics {
    // Bullet's pools hold 4,096 contact manifolds and pair algorithms by default, about 4 MB
    // touched at once; a level has a few dozen dynamic bodies, and Bullet allocates past a pool
    // when one runs out.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }
    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Dynamics() {
        world.setGravity(btVector3(0, kGravity, 0));
        world.setForceUpdateAllAabbs(false);
        // A body found inside a solid is pushed out as a correction of its position alone, however
        // shallow the overlap: left to the velocity, the push would stay with the body as motion
        // that nothing damps.
        world.getSolverInfo().m_splitImpulse = 1;
        world.getSolverInfo().m_splitImpulsePenetrationThreshold = BT_LARGE_FLOAT;
    }
};

// The Bullet object of one body: its solid colliders as one compound.
struct BodyDynamics {
    btCompoundShape compound{true, 0};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCollisionObject> object;
    btRigidBody* rigid = nullptr;  // `object` when the body has a rigid body
    bool dynamic = false;
};

Body::Body() = default;
Body::~Body() = default;

BulletBridge::BulletBridge() = default;
BulletBridge::~BulletBridge() = default;

void BulletBridge::Destroy(Body& b) {
    if (!b.dyn) return;
    if (dynamics_) {
        if (b.dyn->rigid)
            dynamics_->world.removeRigidBody(b.dyn->rigid);
        else
            dynamics_->world.removeCollisionObject(b.dyn->object.get());
    }
    b.dyn.reset();
}

void BulletBridge::Rebuild(Body& b) {
    // The body's motion carries over through its RigidBody, whose velocity is the body's own
    // (the last step's, or what game code set since): the simulation's velocity also holds the
    // move of the last step, and taking that over would add every move to the body's motion.
    Destroy(b);
    if (b.solids == 0 && !b.rigid) return;
    if (!dynamics_) dynamics_ = std::make_unique<Dynamics>();
    auto d = std::make_unique<BodyDynamics>();
    for (ColliderRecord* r : b.records) {
        if (r->trigger) continue;
        const Shape& s = r->local;
        std::unique_ptr<btCollisionShape> shape;
        switch (s.kind) {
            case ShapeKind::kSphere:
                shape = std::make_unique<btSphereShape>(s.radius);
                break;
            case ShapeKind::kBox:
                shape = std::make_unique<btBoxShape>(ToBt(s.half));
                break;
            case ShapeKind::kCapsule:
                shape = std::make_unique<btCapsuleShape>(s.radius, 2 * s.halfSegment);
                break;
        }
        d->compound.addChildShape(btTransform(ToBt(s.axes), ToBt(s.center)), shape.get());
        d->shapes.push_back(std::move(shape));
    }
    if (d->shapes.empty()) {
        // A rigid body without solid colliders still moves; it touches nothing.
        auto point = std::make_unique<btSphereShape>(0.001f);
        d->compound.addChildShape(btTransform::getIdentity(), point.get());
        d->shapes.push_back(std::move(point));
    }
    const btTransform pose(ToBt(b.rotation), ToBt(b.position));
    btDiscreteDynamicsWorld& w = dynamics_->world;
    if (b.rigid) {
        const bool kinematic = b.rigid->isKinematic;
        const float mass = kinematic ? 0.0f : std::max(b.rigid->mass, 0.001f);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &d->compound,
                                                      btVector3(0, 0, 0));
        info.m_startWorldTransform = pose;
        info.m_friction = 0.0f;
        info.m_restitution = 0.0f;
        auto body = std::make_unique<btRigidBody>(info);
        body->setAngularFactor(0);  // never toppled: rotation is the game's
        body->setActivationState(DISABLE_DEACTIVATION);
        if (b.solids == 0)
            body->setCollisionFlags(body->getCollisionFlags() |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
        d->rigid = body.get();
        if (kinematic) {
            body->setCollisionFlags(body->getCollisionFlags() |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
            w.addRigidBody(body.get(), kGroupOther, kGroupDynamic);
        } else {
            d->dynamic = true;
            if (!b.rigid->useGravity) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            w.addRigidBody(body.get(), kGroupDynamic, kGroupDynamic | kGroupOther);
            if (!b.rigid->useGravity) body->setGravity(btVector3(0, 0, 0));
            body->setLinearVelocity(ToBt(b.rigid->Velocity()));
            body->setAngularVelocity(ToBt(b.rigid->AngularVelocity()));
        }
        d->object = std::move(body);
    } else {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&d->compound);
        object->setWorldTransform(pose);
        object->setCollisionFlags(b.mobile ? btCollisionObject::CF_KINEMATIC_OBJECT
                                           : btCollisionObject::CF_STATIC_OBJECT);
        object->forceActivationState(ISLAND_SLEEPING);
        w.addCollisionObject(object.get(), kGroupOther, kGroupDynamic);
        d->object = std::move(object);
    }
    b.dyn = std::move(d);
}

void BulletBridge::SetMobile(Body& b) {
    // A body's Bullet object is static until the body first moves; a rigid body's never is.
    if (b.dyn->rigid) return;
    b.dyn->object->setCollisionFlags(
        (b.dyn->object->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
        btCollisionObject::CF_KINEMATIC_OBJECT);
}

void BulletBridge::PushPose(Body& b) {
    if (!b.dyn) return;
    const btTransform pose(ToBt(b.rotation), ToBt(b.position));
    b.dyn->object->setWorldTransform(pose);
    if (b.dyn->dynamic) b.dyn->rigid->setInterpolationWorldTransform(pose);
    dynamics_->world.updateSingleAabb(b.dyn->object.get());
}

void BulletBridge::ApplyRigidMoves(const RigidBodies& rigidBodies) {
    for (auto& [object, rb] : rigidBodies) {
        if (!rb->hasMoveRotation && (!rb->hasMove || !rb->isKinematic)) continue;
        GameObject& o = rb->Object();
        // A dynamic body is carried to its target by the simulation (see Simulate), so that
        // solid colliders stop it on the way.
        if (rb->hasMove && rb->isKinematic) {
            o.SetPosition(rb->movePosition);
            rb->hasMove = false;
        }
        if (rb->hasMoveRotation) o.SetRotation(rb->moveRotation);
        rb->hasMoveRotation = false;
    }
}

namespace {

// A dynamic body in the step being simulated.
struct Moving {
    Body* body;
    Vec3 own;            // the body's own velocity
    Vec3 move;           // the extra velocity that carries it to its move target in this step
    btTransform before;  // where the simulation had it before the step
    Vec3 velocity{0};    // its own velocity after the step
};

void KeepOffSolids(btCollisionDispatcher& dispatcher, float dt, std::vector<Moving>& moving) {
    // A solid that the simulation does not move (a static or kinematic one) only stops what runs
    // into it: the velocity a body leaves a contact with, away from the solid, is at most what it
    // had of its own (with gravity) before the step. So a move stopped at a wall, head on or at a
    // slant, turns into no motion, and the contact gives the body nothing to slide on with.
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
        for (int side = 0; side < 2; ++side) {
            const btCollisionObject* self = side == 0 ? manifold.getBody0() : manifold.getBody1();
            const btCollisionObject* other = side == 0 ? manifold.getBody1() : manifold.getBody0();
            if (self->getUserIndex() < 0 || !other->isStaticOrKinematicObject()) continue;
            Moving& m = moving[static_cast<size_t>(self->getUserIndex())];
            const auto* rigid = static_cast<const btRigidBody*>(self);
            const Vec3 unhindered = m.own + FromBt(rigid->getGravity()) * dt;
            for (int p = 0; p < manifold.getNumContacts(); ++p) {
                // The normal on the second body points towards the first.
                const Vec3 n = FromBt(manifold.getContactPoint(p).m_normalWorldOnB) *
                               (side == 0 ? 1.0f : -1.0f);
                const float most = std::max(glm::dot(unhindered, n), 0.0f);
                const float away = glm::dot(m.velocity, n);
                if (away > most) m.velocity -= n * (away - most);
            }
        }
    }
}

}  // namespace

void BulletBridge::Simulate(float dt, const RigidBodies& rigidBodies,
                            const PointerMap<GameObject, Body>& bodies,
                            const std::function<void(Body&)>& moved) {
    if (!dynamics_) return;
    std::vector<Moving> moving;
    for (auto& [object, rb] : rigidBodies) {
        Body* found = bodies.Find(object);
        if (!found || !found->dyn || !found->dyn->dynamic) continue;
        Body& b = *found;
        Moving m{&b, rb->Velocity(), Vec3(0), b.dyn->rigid->getWorldTransform()};
        if (rb->hasMove) {
            m.move = (rb->movePosition - b.position) / dt;
            rb->hasMove = false;
        }
        b.dyn->rigid->setLinearVelocity(ToBt(m.own + m.move));
        b.dyn->rigid->setAngularVelocity(ToBt(rb->AngularVelocity()));
        b.dyn->rigid->setUserIndex(static_cast<int>(moving.size()));
        moving.push_back(m);
    }
    if (moving.empty()) return;
    dynamics_->world.stepSimulation(dt, 0);
    // The move is not the body's own motion: take it out again.
    for (Moving& m : moving) m.velocity = FromBt(m.body->dyn->rigid->getLinearVelocity()) - m.move;
    KeepOffSolids(dynamics_->dispatcher, dt, moving);
    for (Moving& m : moving) {
        Body& b = *m.body;
        btTransform& t = b.dyn->rigid->getWorldTransform();
        GameObject& o = *b.owner;
        // Only what the step changed is written back, so that a body at rest does not count as
        // moved (nor a still picture get drawn again). Contacts never turn a body: without an
        // angular velocity its rotation is the game's, which the step's pass through a
        // quaternion would otherwise change in its last bits, step after step.
        if (t.getOrigin() != m.before.getOrigin()) o.SetPosition(FromBt(t.getOrigin()));
        if (b.dyn->rigid->getAngularVelocity().isZero()) {
            t.setBasis(m.before.getBasis());
        } else {
            const btQuaternion q = t.getRotation();
            o.SetRotation(glm::normalize(Quat(q.w(), q.x(), q.y(), q.z())));
        }
        // Where another body stopped the move, do not let that turn into a velocity away from it.
        Vec3 v = m.velocity;
        const float moveLength = glm::length(m.move);
        if (moveLength > 0) {
            const Vec3 d = m.move / moveLength;
            const float floor = std::min(glm::dot(m.own, d), 0.0f);
            const float along = glm::dot(v, d);
            if (along < floor) v += d * (floor - along);
        }
        b.dyn->rigid->setUserIndex(-1);
        b.rigid->SetVelocity(v);
        b.rigid->SetAngularVelocity(FromBt(b.dyn->rigid->getAngularVelocity()));
        moved(b);
    }
}

}  // namespace hw
