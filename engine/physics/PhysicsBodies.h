// What the physics world keeps of each collider (a record) and each body, shared by the parts of
// `PhysicsWorld` (engine internal: game code never includes it). The layouts are chosen for the
// contact pass and a re-lay, which read the first cache lines of thousands of them per step.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/BoundsTree.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Shapes.h"

namespace hw {

constexpr float kContactOffset = 0.01f;  // solids closer than this start touching
constexpr float kContactKeep = 0.03f;    // and keep touching until they are farther apart
constexpr float kTreeMargin = kContactKeep;

class RigidBody;
struct Body;
struct BodyDynamics;  // the body's Bullet object (BulletBridge.cpp)

// The rigid bodies by their objects.
using RigidBodies = std::unordered_map<const GameObject*, RigidBody*>;

// What a re-lay and the contact pass read of a collider lies in its first cache line, the
// placement a re-lay compares in its second; its shape follows.
struct alignas(64) ColliderRecord {
    uint32_t id = 0;
    uint32_t epoch = 0;  // bumped whenever it leaves, which ends its pairs
    Body* body = nullptr;
    Collider* collider = nullptr;
    ColliderRecord* nextOnObject = nullptr;  // the next collider of the same object
    uint32_t index = 0;                      // in body->records
    int leaf = BoundsTree::kNone;            // in body->tree
    int slot = -1;
    uint32_t listens = 0;  // the contact moments overridden by created components here
    ShapeKind kind = ShapeKind::kSphere;
    bool sized = true;  // a box, sphere or capsule (any other collider is a point)
    bool trigger = false;
    bool joined = false;
    bool pending = false;
    uint64_t listenStamp = ~0ull;  // the world's listener stamps when `listens` was read
    // The placement of the object under its body's owner that `local` was read from (`under` is
    // null when the object is the owner or deeper down).
    struct Placement {
        const GameObject* under = nullptr;
        uint32_t scaleEpoch = 0;  // of the body
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1, 1, 1};
    } placed;
    Shape local;
};

// The contact pass reads the first two cache lines of every body near a changed one: for a body
// of one collider they hold the collider's world shape, so most tests go no further.
struct alignas(64) Body {
    uint64_t id = 0;
    ColliderRecord* single = nullptr;  // the only collider, when there is exactly one
    int leaf = BoundsTree::kNone;      // in the static or the mobile tree
    bool mobile = false;
    bool dirty = false;
    bool dead = false;
    bool posed = false;
    Shape world;  // the only collider's shape in the world
    std::vector<ColliderRecord*> records;
    Vec3 position{0, 0, 0};
    bool dynamicsDirty = false;
    glm::mat3 rotation{1.0f};
    GameObject* owner = nullptr;
    RigidBody* rigid = nullptr;
    BoundsTree tree;
    int solids = 0;
    Vec3 scale{1, 1, 1};
    uint32_t scaleEpoch = 0;  // bumped whenever the scale changes
    uint64_t poseStamp = 0;   // the owner's world stamp when the pose was last read
    // At least the layers of its colliders' objects (one bit each for layers 0 to 31), as they
    // were at the world's layer stamp `layersStamp`, with those of any colliders joined since.
    uint32_t layers = 0;
    uint64_t layersStamp = ~0ull;
    std::unique_ptr<BodyDynamics> dyn;

    // Made and ended where BodyDynamics is known (BulletBridge.cpp).
    Body();
    ~Body();
};

inline Aabb Grown(const Aabb& a, float margin) {
    return {a.min - Vec3(margin), a.max + Vec3(margin)};
}

// Bounds of a box given in one frame, seen from a frame placed at (r, t) within it.
inline Aabb PlacedBounds(Vec3 center, Vec3 extent, const glm::mat3& r, Vec3 t) {
    const Vec3 c = r * center + t;
    Vec3 e;
    for (int i = 0; i < 3; ++i)
        e[i] = std::abs(r[0][i]) * extent.x + std::abs(r[1][i]) * extent.y +
               std::abs(r[2][i]) * extent.z;
    return {c - e, c + e};
}

// The world bounds of a body with colliders, as the trees of bodies hold them: the bounds of its
// own tree placed in the world, grown by the trees' margin.
inline Aabb WorldBounds(const Body& b) {
    const Aabb& local = b.tree.RootBounds();
    return Grown(PlacedBounds((local.min + local.max) * 0.5f, (local.max - local.min) * 0.5f,
                              b.rotation, b.position),
                 kTreeMargin);
}

// The bit of a layer in a layer mask (none for a layer outside 0 to 31).
inline uint32_t LayerBit(int layer) {
    return layer >= 0 && layer <= 31 ? 1u << layer : 0;
}

// Whether a collider is out of the physics world's reach: not yet created, being removed, or on
// an object that is being destroyed or is inactive.
inline bool Dead(const Collider& c) {
    return !c.IsCreated() || c.IsRemovePending() || c.Object().IsDestroyPending() ||
           !c.Object().ActiveInHierarchy();
}

}  // namespace hw
