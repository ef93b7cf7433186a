#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/physics/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace hw {

namespace {

constexpr float kContactOffset = 0.01f;  // solids closer than this start touching
constexpr float kContactKeep = 0.03f;    // and keep touching until they are farther apart
constexpr float kTreeMargin = kContactKeep;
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

Aabb Grown(const Aabb& a, float margin) {
    return {a.min - Vec3(margin), a.max + Vec3(margin)};
}

// Bounds of a box given in one frame, seen from a frame placed at (r, t) within it.
Aabb PlacedBounds(Vec3 center, Vec3 extent, const glm::mat3& r, Vec3 t) {
    const Vec3 c = r * center + t;
    Vec3 e;
    for (int i = 0; i < 3; ++i)
        e[i] = std::abs(r[0][i]) * extent.x + std::abs(r[1][i]) * extent.y +
               std::abs(r[2][i]) * extent.z;
    return {c - e, c + e};
}

// Whether the segment origin + dir * [0, maxT] meets the box.
bool RayMeetsBox(const Aabb& v, Vec3 origin, Vec3 dir, float maxT) {
    float t0 = 0, t1 = maxT;
    const Vec3& mi = v.min;
    const Vec3& mx = v.max;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(dir[i]) < 1e-12f) {
            if (origin[i] < mi[i] || origin[i] > mx[i]) return false;
            continue;
        }
        float a = (mi[i] - origin[i]) / dir[i], b = (mx[i] - origin[i]) / dir[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

bool Dead(const Collider& c) {
    return !c.IsCreated() || c.IsRemovePending() || c.Object().IsDestroyPending() ||
           !c.Object().ActiveInHierarchy();
}

bool SameShape(const Shape& a, const Shape& b) {
    return a.kind == b.kind && a.center == b.center && a.axes == b.axes && a.half == b.half &&
           a.radius == b.radius && a.halfSegment == b.halfSegment;
}

uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

size_t PairHash(uint64_t key) {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32);
}

}  // namespace

// The Bullet world that simulates dynamic rigid bodies against solid colliders.
struct Dynamics {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Dynamics() {
        world.setGravity(btVector3(0, kGravity, 0));
        world.setForceUpdateAllAabbs(false);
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

// What a re-lay and the contact pass read of a collider lies in its first cache line; its shape
// follows.
struct alignas(64) PhysicsWorld::Record {
    uint32_t id = 0;
    uint32_t epoch = 0;  // bumped whenever it leaves, which ends its pairs
    Body* body = nullptr;
    Collider* collider = nullptr;
    Record* nextOnObject = nullptr;  // the next collider of the same object
    uint32_t index = 0;              // in body->records
    int leaf = BoundsTree::kNone;    // in body->tree
    int slot = -1;
    uint32_t listens = 0;  // the contact moments overridden by created components here
    ShapeKind kind = ShapeKind::kSphere;
    bool sized = true;  // a box, sphere or capsule (any other collider is a point)
    bool trigger = false;
    bool joined = false;
    bool pending = false;
    uint64_t listenStamp = ~0ull;  // the world's listener stamps when `listens` was read
    Shape local;
    // The placement of the object under its body's owner that `local` was read from (`under` is
    // null when the object is the owner or deeper down).
    struct Placement {
        const GameObject* under = nullptr;
        uint32_t scaleEpoch = 0;  // of the body
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1, 1, 1};
    } placed;
};

// The contact pass reads the first two cache lines of every body near a changed one: for a body
// of one collider they hold the collider's world shape, so most tests go no further.
struct alignas(64) Body {
    uint64_t id = 0;
    PhysicsWorld::Record* single = nullptr;  // the only collider, when there is exactly one
    int leaf = BoundsTree::kNone;            // in the static or the mobile tree
    bool mobile = false;
    bool dirty = false;
    bool dead = false;
    bool posed = false;
    Shape world;  // the only collider's shape in the world
    std::vector<PhysicsWorld::Record*> records;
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
    std::unique_ptr<BodyDynamics> dyn;
};

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {}

PhysicsWorld::~PhysicsWorld() {
    bodies_.ForEach([this](const GameObject*, Body* body) {
        DestroyDynamics(*body);
        delete body;
    });
    for (auto& body : graveyard_) DestroyDynamics(*body);
}

PhysicsWorld* PhysicsWorld::Of(const World& world) {
    return dynamic_cast<PhysicsWorld*>(world.Physics());
}

PhysicsWorld& PhysicsWorld::Ensure(World& world) {
    InstallPhysics(world);
    return *Of(world);
}

// --- colliders, rigid bodies and cameras -----------------------------------------------------

PhysicsWorld::Record* PhysicsWorld::RecordOf(const Collider& c) const {
    if (c.physicsSlot < 0 || static_cast<size_t>(c.physicsSlot) >= records_.size()) return nullptr;
    Record* r = records_[static_cast<size_t>(c.physicsSlot)].get();
    return r && r->collider == &c ? r : nullptr;
}

void PhysicsWorld::AddCollider(Collider& c) {
    Record* r = RecordOf(c);
    if (!r) {
        int slot;
        if (!freeSlots_.empty()) {
            slot = freeSlots_.back();
            freeSlots_.pop_back();
        } else {
            slot = static_cast<int>(records_.size());
            records_.emplace_back();
        }
        records_[static_cast<size_t>(slot)] = std::make_unique<Record>();
        r = records_[static_cast<size_t>(slot)].get();
        r->collider = &c;
        if (dynamic_cast<BoxCollider*>(&c))
            r->kind = ShapeKind::kBox;
        else if (dynamic_cast<CapsuleCollider*>(&c))
            r->kind = ShapeKind::kCapsule;
        else
            r->sized = dynamic_cast<SphereCollider*>(&c) != nullptr;
        r->id = nextColliderId_++;
        r->slot = slot;
        c.physicsSlot = slot;
        // Last on its object's list, so an object's colliders are read in the order they came.
        Record* on = objectRecords_.Find(&c.Object());
        if (!on) {
            objectRecords_.Set(&c.Object(), r);
        } else {
            while (on->nextOnObject) on = on->nextOnObject;
            on->nextOnObject = r;
        }
    }
    if (!r->joined && !r->pending) {
        r->pending = true;
        pendingJoins_.push_back({r->slot, r->id});
    }
}

void PhysicsWorld::DeactivateCollider(Collider& c) {
    if (Record* r = RecordOf(c)) Leave(*r);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    Record* r = RecordOf(c);
    if (!r) return;
    Leave(*r);
    GameObject* object = &c.Object();
    Record* on = objectRecords_.Find(object);
    if (on == r) {
        objectRecords_.Set(object, r->nextOnObject);
    } else {
        while (on->nextOnObject != r) on = on->nextOnObject;
        on->nextOnObject = r->nextOnObject;
    }
    if (Body* own = bodies_.Find(object)) DropBodyIfEmpty(*own);
    const int slot = r->slot;
    removedRecords_.push_back(std::move(records_[static_cast<size_t>(slot)]));
    freeSlots_.push_back(slot);
    c.physicsSlot = -1;
}

void PhysicsWorld::AddRigidBody(RigidBody& rb) {
    GameObject& o = rb.Object();
    rigidBodies_[&o] = &rb;
    Body& b = BodyFor(o);
    b.rigid = &rb;
    SetMobile(b);
    RefreshSubtree(o);
    MarkDynamicsDirty(b);
}

void PhysicsWorld::RemoveRigidBody(RigidBody& rb) {
    GameObject& o = rb.Object();
    auto it = rigidBodies_.find(&o);
    if (it == rigidBodies_.end() || it->second != &rb) return;
    rigidBodies_.erase(it);
    Body* b = bodies_.Find(&o);
    if (!b) return;
    Body& body = *b;
    body.rigid = nullptr;
    DestroyDynamics(body);
    MarkDynamicsDirty(body);
    if (!IsOwner(o)) RefreshSubtree(o);
    DropBodyIfEmpty(body);
}

void PhysicsWorld::AddCamera(Camera& camera) {
    cameras_.push_back(&camera);
}

void PhysicsWorld::RemoveCamera(Camera& camera) {
    std::erase(cameras_, &camera);
}

// --- bodies ----------------------------------------------------------------------------------

bool PhysicsWorld::IsOwner(const GameObject& o) const {
    return !o.Parent() || (!rigidBodies_.empty() && rigidBodies_.count(&o) > 0);
}

GameObject& PhysicsWorld::OwnerOf(GameObject& o) const {
    GameObject* x = &o;
    while (!IsOwner(*x)) x = x->Parent();
    return *x;
}

Body& PhysicsWorld::BodyFor(GameObject& owner) {
    Body* found = bodies_.Find(&owner);
    if (found && (!found->records.empty() || found->rigid)) return *found;
    // A body left empty when its colliders joined another (see Detach) starts again as new.
    Body& b = found ? *found : *new Body;  // owned by bodies_, then by the graveyard
    if (!found) b.id = nextBodyId_++;
    b.owner = &owner;
    b.mobile = false;
    b.posed = false;
    auto rb = rigidBodies_.find(&owner);
    if (rb != rigidBodies_.end()) {
        b.rigid = rb->second;
        b.mobile = true;
    }
    bodies_.Set(&owner, &b);
    UpdatePose(b, true);
    return b;
}

void PhysicsWorld::DropBodyIfEmpty(Body& b) {
    if (!b.records.empty() || b.rigid || b.dead) return;
    if (b.leaf != BoundsTree::kNone) (b.mobile ? mobileTree_ : staticTree_).Remove(b.leaf);
    b.leaf = BoundsTree::kNone;
    DestroyDynamics(b);
    b.dead = true;
    if (bodies_.Find(b.owner) == &b) {
        bodies_.Erase(b.owner);
        graveyard_.emplace_back(&b);
    }
}

void PhysicsWorld::MarkDirty(Body& b) {
    if (b.dirty) return;
    b.dirty = true;
    dirty_.push_back(&b);
}

void PhysicsWorld::MarkDynamicsDirty(Body& b) {
    if (b.dynamicsDirty) return;
    b.dynamicsDirty = true;
    dynamicsDirty_.push_back(&b);
}

void PhysicsWorld::SetMobile(Body& b) {
    if (b.mobile) return;
    b.mobile = true;
    if (b.leaf != BoundsTree::kNone) {
        const Aabb v = staticTree_.Bounds(b.leaf);
        staticTree_.Remove(b.leaf);
        b.leaf = mobileTree_.Insert(v, &b);
    }
    if (b.dyn && !b.dyn->rigid) {
        b.dyn->object->setCollisionFlags(
            (b.dyn->object->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
            btCollisionObject::CF_KINEMATIC_OBJECT);
    }
}

bool PhysicsWorld::UpdatePose(Body& b, bool force, bool fromDynamics) {
    // An owner whose world placement has not changed since it was last read is not read again
    // (a re-lay asks after its group once per member).
    const uint64_t stamp = b.owner->WorldStamp();
    if (!force && b.posed && stamp == b.poseStamp) return false;
    b.poseStamp = stamp;
    const Mat4& m = b.owner->WorldMatrix();
    const Vec3 p(m[3]);
    const Vec3 c0(m[0]), c1(m[1]), c2(m[2]);
    const Vec3 s(glm::length(c0), glm::length(c1), glm::length(c2));
    const glm::mat3 r(s.x > 0 ? c0 / s.x : Vec3(1, 0, 0), s.y > 0 ? c1 / s.y : Vec3(0, 1, 0),
                      s.z > 0 ? c2 / s.z : Vec3(0, 0, 1));
    if (!force && b.posed && p == b.position && r == b.rotation && s == b.scale) return false;
    const bool scaled = b.posed && s != b.scale;
    if (scaled) ++b.scaleEpoch;
    if (b.posed) SetMobile(b);
    b.posed = true;
    b.position = p;
    b.rotation = r;
    b.scale = s;
    UpdateWorldBounds(b);
    MarkDirty(b);
    if (!fromDynamics) PushPoseToDynamics(b);
    if (scaled) RefreshSubtree(*b.owner);
    return true;
}

void PhysicsWorld::UpdateWorldBounds(Body& b) {
    BoundsTree& tree = b.mobile ? mobileTree_ : staticTree_;
    b.single = b.records.size() == 1 ? b.records[0] : nullptr;
    if (b.single) b.world = Placed(b.single->local, b.rotation, b.position);
    if (b.tree.Empty()) {
        if (b.leaf != BoundsTree::kNone) tree.Remove(b.leaf);
        b.leaf = BoundsTree::kNone;
        return;
    }
    const Aabb& local = b.tree.RootBounds();
    const Aabb a = PlacedBounds((local.min + local.max) * 0.5f, (local.max - local.min) * 0.5f,
                                b.rotation, b.position);
    const Aabb v = Grown(a, kTreeMargin);
    if (b.leaf != BoundsTree::kNone)
        tree.Update(b.leaf, v);
    else
        b.leaf = tree.Insert(v, &b);
}

Shape PhysicsWorld::LocalShape(const Record& r, const Body& body) const {
    // Placement of the collider's object in the body's frame: the owner's scale, then the local
    // placements from the owner down to the object.
    const GameObject* x = &r.collider->Object();
    Mat4 m(1.0f);
    if (x != body.owner) {
        const GameObject* chain[32];
        int n = 0;
        for (const GameObject* o = x; o && o != body.owner && n < 32; o = o->Parent())
            chain[n++] = o;
        m = ComposeTransform(chain[n - 1]->LocalPosition(), chain[n - 1]->LocalRotation(),
                             chain[n - 1]->LocalScale());
        for (int i = n - 2; i >= 0; --i)
            m = m * ComposeTransform(chain[i]->LocalPosition(), chain[i]->LocalRotation(),
                                     chain[i]->LocalScale());
    }
    if (body.scale != Vec3(1, 1, 1)) {
        Mat4 s(1.0f);
        s[0][0] = body.scale.x;
        s[1][1] = body.scale.y;
        s[2][2] = body.scale.z;
        m = s * m;
    }
    const Collider& c = *r.collider;
    Shape shape;
    const Vec3 c0(m[0]), c1(m[1]), c2(m[2]);
    const Vec3 sc(glm::length(c0), glm::length(c1), glm::length(c2));
    shape.axes =
        glm::mat3(sc.x > 0 ? c0 / sc.x : Vec3(1, 0, 0), sc.y > 0 ? c1 / sc.y : Vec3(0, 1, 0),
                  sc.z > 0 ? c2 / sc.z : Vec3(0, 0, 1));
    shape.center = c.center == Vec3(0, 0, 0) ? Vec3(m[3]) : Vec3(m * Vec4(c.center, 1));
    shape.kind = r.kind;
    if (!r.sized) return shape;
    switch (r.kind) {
        case ShapeKind::kSphere:
            shape.radius = std::abs(static_cast<const SphereCollider&>(c).radius) *
                           std::max({sc.x, sc.y, sc.z});
            break;
        case ShapeKind::kBox:
            shape.half = glm::abs(static_cast<const BoxCollider&>(c).size) * 0.5f * sc;
            break;
        case ShapeKind::kCapsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            shape.radius = std::abs(capsule.radius) * std::max(sc.x, sc.z);
            shape.halfSegment =
                std::max(0.0f, std::abs(capsule.height) * sc.y * 0.5f - shape.radius);
            break;
        }
    }
    return shape;
}

void PhysicsWorld::Join(Record& r) {
    r.pending = false;
    if (r.joined || Dead(*r.collider)) return;
    GameObject& owner = OwnerOf(r.collider->Object());
    r.joined = true;
    Assign(r, BodyFor(owner), false);
}

void PhysicsWorld::Leave(Record& r) {
    r.pending = false;
    if (!r.joined) return;
    r.joined = false;
    ++r.epoch;
    Detach(r);
}

void PhysicsWorld::Assign(Record& r, Body& body, bool moved) {
    // A collider right under its body's owner whose object is placed as when its shape was last
    // read keeps that shape: a re-lay that puts members back where they were reads no more.
    const GameObject& x = r.collider->Object();
    const bool direct = x.Parent() == body.owner;
    if (direct && r.body == &body && r.placed.under == body.owner &&
        r.placed.scaleEpoch == body.scaleEpoch && r.placed.position == x.LocalPosition() &&
        r.placed.rotation == x.LocalRotation() && r.placed.scale == x.LocalScale())
        return;
    r.placed.under = direct ? body.owner : nullptr;
    if (direct) {
        r.placed.scaleEpoch = body.scaleEpoch;
        r.placed.position = x.LocalPosition();
        r.placed.rotation = x.LocalRotation();
        r.placed.scale = x.LocalScale();
    }
    const Shape s = LocalShape(r, body);
    const bool trigger = r.collider->isTrigger;
    if (r.body != &body) {
        // The body it leaves stays with its owner even when emptied: an egg joining a group
        // costs no freeing, and the body is dropped with the owner's colliders.
        if (r.body) Detach(r, false);
        r.body = &body;
        r.index = static_cast<uint32_t>(body.records.size());
        body.records.push_back(&r);
        r.local = s;
        r.trigger = trigger;
        r.leaf = body.tree.Insert(BoundsOf(s), &r);
        if (!r.trigger) {
            ++body.solids;
            MarkDynamicsDirty(body);
        }
    } else if (!SameShape(s, r.local) || trigger != r.trigger) {
        if (trigger != r.trigger) {
            body.solids += trigger ? -1 : 1;
            r.trigger = trigger;
        }
        r.local = s;
        body.tree.Update(r.leaf, BoundsOf(s));
        MarkDynamicsDirty(body);
    } else {
        return;
    }
    if (moved) SetMobile(body);
    UpdateWorldBounds(body);
    MarkDirty(body);
}

void PhysicsWorld::Detach(Record& r, bool dropEmpty) {
    Body* b = r.body;
    if (!b) return;
    b->tree.Remove(r.leaf);
    r.leaf = BoundsTree::kNone;
    Record* last = b->records.back();
    b->records[r.index] = last;
    last->index = r.index;
    b->records.pop_back();
    if (!r.trigger) {
        --b->solids;
        MarkDynamicsDirty(*b);
    }
    r.body = nullptr;
    UpdateWorldBounds(*b);
    MarkDirty(*b);
    if (dropEmpty) DropBodyIfEmpty(*b);
}

// --- keeping up with the scene ---------------------------------------------------------------

void PhysicsWorld::Sync() {
    if (!pendingJoins_.empty()) {
        auto joins = std::move(pendingJoins_);
        pendingJoins_.clear();
        for (auto [slot, id] : joins) {
            Record* r = records_[static_cast<size_t>(slot)].get();
            if (r && r->id == id && r->pending) Join(*r);
        }
        // Once half the static bodies have arrived one at a time (a scene load), their tree is
        // built again from the top.
        staticTree_.Tighten(64);
    }
    // The list keeps its capacity from step to step (a nested sync would start its own).
    std::vector<GameObject*> changes = std::move(changes_);
    world_.TakeTransformChanges(changes);
    if (!changes.empty()) {
        // A re-lay changes thousands of objects that are far apart in memory. They are taken a
        // batch at a time, and what each will read is asked for in rounds over the batch, so the
        // misses of a round overlap: the look-ups and the objects (whose placement and family
        // lie past their first cache line), then the colliders' records, then the colliders
        // (whose sizes lie past theirs).
        const size_t n = changes.size();
        constexpr size_t kBatch = 32;
        Record* found[kBatch];
        for (size_t begin = 0; begin < n; begin += kBatch) {
            const size_t count = std::min(kBatch, n - begin);
            GameObject* const* batch = changes.data() + begin;
            for (size_t i = 0; i < count; ++i) {
                objectRecords_.Prefetch(batch[i]);
                const char* object = reinterpret_cast<const char*>(batch[i]);
                for (int line = 1; line < 4; ++line) __builtin_prefetch(object + 64 * line);
            }
            for (size_t i = 0; i < count; ++i) {
                found[i] = objectRecords_.Find(batch[i]);
                if (found[i]) __builtin_prefetch(found[i]);
            }
            for (size_t i = 0; i < count; ++i) {
                if (!found[i]) continue;
                const char* collider = reinterpret_cast<const char*>(found[i]->collider);
                __builtin_prefetch(collider);
                __builtin_prefetch(collider + 64);
            }
            for (size_t i = 0; i < count; ++i) ProcessChanged(*batch[i]);
        }
        // Rigid bodies below a moved object move with it.
        if (!rigidBodies_.empty()) {
            std::unordered_set<const GameObject*> moved(changes.begin(), changes.end());
            for (auto& [object, rb] : rigidBodies_) {
                for (const GameObject* a = object->Parent(); a; a = a->Parent()) {
                    if (!moved.count(a)) continue;
                    if (Body* b = bodies_.Find(object)) UpdatePose(*b);
                    break;
                }
            }
        }
    }
    changes_ = std::move(changes);
    if (!dynamicsDirty_.empty()) {
        auto list = std::move(dynamicsDirty_);
        dynamicsDirty_.clear();
        for (Body* b : list) {
            b->dynamicsDirty = false;
            if (!b->dead) RebuildDynamics(*b);
        }
    }
}

void PhysicsWorld::ProcessChanged(GameObject& o) {
    if (IsOwner(o)) {
        if (Body* b = bodies_.Find(&o); b && (!b->records.empty() || b->rigid)) {
            UpdatePose(*b);
            return;
        }
    }
    RefreshSubtree(o);
}

void PhysicsWorld::RefreshSubtree(GameObject& o) {
    GameObject& owner = OwnerOf(o);
    Body* body = nullptr;  // the owner's, looked up when first needed
    // walk_ is shared with nested calls (a rigid body below may refresh its own subtree): each
    // call only pops what it pushed.
    const size_t base = walk_.size();
    walk_.push_back(&o);
    while (walk_.size() > base) {
        GameObject* x = walk_.back();
        walk_.pop_back();
        if (x != &owner && !rigidBodies_.empty() && rigidBodies_.count(x)) {
            // A body of its own: it keeps its colliders and only moves.
            if (Body* b = bodies_.Find(x)) UpdatePose(*b);
            continue;
        }
        int own = 0;  // colliders on x itself
        for (Record* r = objectRecords_.Find(x); r; r = r->nextOnObject) {
            ++own;
            if (!r->joined) continue;
            if (!body) body = &BodyFor(owner);
            Assign(*r, *body, true);
        }
        // The children are visited only when colliders lie below x.
        if (x->PhysicsUsers() > own)
            for (GameObject* child : x->Children())
                if (child->PhysicsUsers() > 0) walk_.push_back(child);
    }
    if (!body) {
        body = bodies_.Find(&owner);
    }
    if (body && !body->dead) UpdatePose(*body);
}

// --- rigid bodies ----------------------------------------------------------------------------

void PhysicsWorld::DestroyDynamics(Body& b) {
    if (!b.dyn) return;
    if (dynamics_) {
        if (b.dyn->rigid)
            dynamics_->world.removeRigidBody(b.dyn->rigid);
        else
            dynamics_->world.removeCollisionObject(b.dyn->object.get());
    }
    b.dyn.reset();
}

void PhysicsWorld::RebuildDynamics(Body& b) {
    // The body's motion carries over through its RigidBody, whose velocity is the body's own
    // (the last step's, or what game code set since): the simulation's velocity also holds the
    // move of the last step, and taking that over would add every move to the body's motion.
    DestroyDynamics(b);
    if (b.solids == 0 && !b.rigid) return;
    if (!dynamics_) dynamics_ = std::make_unique<Dynamics>();
    auto d = std::make_unique<BodyDynamics>();
    for (Record* r : b.records) {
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

void PhysicsWorld::PushPoseToDynamics(Body& b) {
    if (!b.dyn) return;
    const btTransform pose(ToBt(b.rotation), ToBt(b.position));
    b.dyn->object->setWorldTransform(pose);
    if (b.dyn->dynamic) b.dyn->rigid->setInterpolationWorldTransform(pose);
    dynamics_->world.updateSingleAabb(b.dyn->object.get());
}

void PhysicsWorld::ApplyRigidMoves() {
    for (auto& [object, rb] : rigidBodies_) {
        if (!rb->hasMoveRotation && (!rb->hasMove || !rb->isKinematic)) continue;
        GameObject& o = rb->Object();
        // A dynamic body is carried to its target by the simulation (see SimulateDynamics), so
        // that solid colliders stop it on the way.
        if (rb->hasMove && rb->isKinematic) {
            o.SetPosition(rb->movePosition);
            rb->hasMove = false;
        }
        if (rb->hasMoveRotation) o.SetRotation(rb->moveRotation);
        rb->hasMoveRotation = false;
    }
}

void PhysicsWorld::SimulateDynamics(float dt) {
    if (!dynamics_) return;
    struct Moving {
        Body* body;
        Vec3 own;   // the body's own velocity
        Vec3 move;  // the extra velocity that carries it to its move target in this step
    };
    std::vector<Moving> moving;
    for (auto& [object, rb] : rigidBodies_) {
        Body* found = bodies_.Find(object);
        if (!found || !found->dyn || !found->dyn->dynamic) continue;
        Body& b = *found;
        Moving m{&b, rb->Velocity(), Vec3(0)};
        if (rb->hasMove) {
            m.move = (rb->movePosition - b.position) / dt;
            rb->hasMove = false;
        }
        b.dyn->rigid->setLinearVelocity(ToBt(m.own + m.move));
        b.dyn->rigid->setAngularVelocity(ToBt(rb->AngularVelocity()));
        moving.push_back(m);
    }
    if (moving.empty()) return;
    dynamics_->world.stepSimulation(dt, 0);
    for (const Moving& m : moving) {
        Body& b = *m.body;
        const btTransform& t = b.dyn->rigid->getWorldTransform();
        const btQuaternion q = t.getRotation();
        GameObject& o = *b.owner;
        o.SetPosition(FromBt(t.getOrigin()));
        o.SetRotation(glm::normalize(Quat(q.w(), q.x(), q.y(), q.z())));
        // The move is not the body's own motion: take it out again, and where a collider
        // stopped the move, do not let that turn into a velocity away from it.
        Vec3 v = FromBt(b.dyn->rigid->getLinearVelocity()) - m.move;
        const float moveLength = glm::length(m.move);
        if (moveLength > 0) {
            const Vec3 d = m.move / moveLength;
            const float floor = std::min(glm::dot(m.own, d), 0.0f);
            const float along = glm::dot(v, d);
            if (along < floor) v += d * (floor - along);
        }
        b.rigid->SetVelocity(v);
        b.rigid->SetAngularVelocity(FromBt(b.dyn->rigid->getAngularVelocity()));
        UpdatePose(b, false, true);
    }
}

// --- the step --------------------------------------------------------------------------------

void PhysicsWorld::Step(Micros step) {
    ++stepIndex_;
    Sync();
    ApplyRigidMoves();
    Sync();
    SimulateDynamics(static_cast<float>(ToSeconds(step)));
    FindContacts();
    Deliver();
}

void PhysicsWorld::FindContacts() {
    for (Body* b : dirty_) {
        if (b->dead || b->leaf == BoundsTree::kNone) continue;
        // The world shapes of this body's colliders are worked out once, as they are first met.
        placing_ = b;
        ++placePass_;
        if (placed_.size() < b->records.size()) {
            placed_.resize(b->records.size());
            placedPass_.resize(b->records.size(), 0);
        }
        const Aabb volume = (b->mobile ? mobileTree_ : staticTree_).Bounds(b->leaf);
        auto skip = [b](const Body* c) {
            return c == b || (c->dirty && c->id < b->id && (c->mobile || b->mobile));
        };
        candidates_.clear();
        auto collect = [&](Body* c) {
            if (!skip(c)) candidates_.push_back(c);
        };
        mobileTree_.Query<Body>(volume, stack_, collect);
        if (b->mobile) staticTree_.Query<Body>(volume, stack_, collect);
        if (!b->single) TestNearSingles(*b);
        // Bodies near each other are far apart in memory: each is asked for a few ahead.
        const size_t n = candidates_.size();
        for (size_t i = 0; i < n; ++i) {
            if (i + 8 < n) {
                __builtin_prefetch(candidates_[i + 8]);
                __builtin_prefetch(reinterpret_cast<char*>(candidates_[i + 8]) + 64);
            }
            if (i + 4 < n && candidates_[i + 4]->single)
                __builtin_prefetch(candidates_[i + 4]->single);
            TestBodies(*b, *candidates_[i]);
        }
    }
    MergePairs();
    for (Body* b : dirty_) b->dirty = false;
    dirty_.clear();
    graveyard_.clear();
    removedRecords_.clear();
}

const Shape& PhysicsWorld::WorldShape(const Body& b, const Record& r, Shape& scratch) {
    if (b.single) return b.world;
    if (&b != placing_) {
        scratch = Placed(r.local, b.rotation, b.position);
        return scratch;
    }
    // A collider of the body being tested may meet several others: it is placed once.
    if (placedPass_[r.index] != placePass_) {
        placed_[r.index] = Placed(r.local, b.rotation, b.position);
        placedPass_[r.index] = placePass_;
    }
    return placed_[r.index];
}

void PhysicsWorld::TestNearSingles(Body& b) {
    // The bodies of one collider near a body of many (eggs on a track near a group) go down the
    // body's tree together, as boxes in its frame; the others stay candidates.
    nearBodies_.clear();
    nearBoxes_.clear();
    const glm::mat3 toB = glm::transpose(b.rotation);
    const Vec3 toBT = -(toB * b.position);
    const bool turned = b.rotation != glm::mat3(1.0f);
    size_t kept = 0;
    const size_t n = candidates_.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 8 < n) __builtin_prefetch(candidates_[i + 8]);
        Body* c = candidates_[i];
        if (!c->single) {
            candidates_[kept++] = c;
            continue;
        }
        // Its world shape and collider are read when it meets a collider of the body.
        __builtin_prefetch(reinterpret_cast<const char*>(c) + 64);
        __builtin_prefetch(c->single);
        const Aabb& w = (c->mobile ? mobileTree_ : staticTree_).Bounds(c->leaf);
        nearBodies_.push_back(c);
        nearBoxes_.push_back(
            turned ? PlacedBounds((w.min + w.max) * 0.5f, (w.max - w.min) * 0.5f, toB, toBT)
                   : Aabb{w.min + toBT, w.max + toBT});
    }
    candidates_.resize(kept);
    Shape scratch;
    b.tree.Tighten(nearBoxes_.size());
    b.tree.QueryMany<Record>(nearBoxes_, near_, [&](Record* r, std::span<const uint32_t> near) {
        const Shape& shape = WorldShape(b, *r, scratch);
        for (const uint32_t i : near) {
            Body& c = *nearBodies_[i];
            TestPair(*c.single, c.world, *r, shape);
        }
    });
}

void PhysicsWorld::TestBodies(Body& a, Body& b) {
    // Each collider of the body with fewer colliders looks for the other's near it; a body of one
    // collider is met through its first cache lines.
    if (b.single) {
        TestAgainst(b, *b.single, a);
        return;
    }
    if (a.single) {
        TestAgainst(a, *a.single, b);
        return;
    }
    const bool aSmall = a.records.size() <= b.records.size();
    Body& small = aSmall ? a : b;
    Body& large = aSmall ? b : a;
    for (Record* rs : small.records) TestAgainst(small, *rs, large);
}

void PhysicsWorld::TestAgainst(Body& b, Record& rs, Body& c) {
    Shape scratch;
    const Shape& ws = WorldShape(b, rs, scratch);
    if (c.single) {
        TestPair(rs, ws, *c.single, c.world);
        return;
    }
    // The other body's colliders near this one, found in the other's frame.
    const glm::mat3 toC = glm::transpose(c.rotation);
    const Shape inC = Placed(ws, toC, -(toC * c.position));
    hits_.clear();
    c.tree.Query<Record>(Grown(BoundsOf(inC), kTreeMargin), stack_,
                         [this](Record* r) { hits_.push_back(r); });
    Shape other;
    for (Record* rc : hits_) TestPair(rs, ws, *rc, WorldShape(c, *rc, other));
}

void PhysicsWorld::TestPair(Record& ra, const Shape& wa, Record& rb, const Shape& wb) {
    // The shapes first: most pairs tested are apart, and are left without reading more of them.
    float gap;
    bool overlap;  // touching as a trigger touches
    if (wa.kind == ShapeKind::kSphere && wb.kind == ShapeKind::kSphere) {
        const float reach = wa.radius + wb.radius;
        const float d = CenterDistance(wa, wb);
        overlap = d <= reach;
        gap = d - reach;
    } else {
        gap = Separation(wa, wb);
        overlap = gap <= 0;
    }
    if (!overlap && gap > kContactKeep) return;
    const uint64_t key = PairKey(ra.id, rb.id);
    const bool trigger = ra.trigger || rb.trigger;
    auto existing = [&] {
        const int i = FindPair(key);
        return i >= 0 && Holds(pairs_[static_cast<size_t>(i)]) ? i : -1;
    };
    int found = -1;
    bool touching;
    if (trigger) {
        touching = overlap;
    } else {
        found = existing();
        touching = gap <= (found >= 0 ? kContactKeep : kContactOffset);
    }
    if (!touching) return;
    if (trigger) found = existing();
    if (found >= 0) {
        // A side destroyed since the pair formed is not told again, and leaves with its removal.
        pairs_[static_cast<size_t>(found)].seen = stepIndex_;
        return;
    }
    Pair p;
    p.key = key;
    p.a = ra.id < rb.id ? &ra : &rb;
    p.b = ra.id < rb.id ? &rb : &ra;
    p.epochA = p.a->epoch;
    p.epochB = p.b->epoch;
    p.seen = stepIndex_;
    p.trigger = trigger;
    newPairs_.push_back(p);
}

bool PhysicsWorld::Holds(const Pair& p) {
    return p.a->epoch == p.epochA && p.b->epoch == p.epochB;
}

size_t PhysicsWorld::ContactCount() const {
    return static_cast<size_t>(std::count_if(pairs_.begin(), pairs_.end(), Holds));
}

int PhysicsWorld::FindPair(uint64_t key) const {
    if (pairIndex_.empty()) return -1;
    const size_t mask = pairIndex_.size() - 1;
    for (size_t i = PairHash(key) & mask;; i = (i + 1) & mask) {
        if (pairIndex_[i] == key) return static_cast<int>(pairIndexSlot_[i]);
        if (pairIndex_[i] == 0) return -1;
    }
}

void PhysicsWorld::IndexPairs() {
    size_t capacity = 64;
    while (capacity < 2 * pairs_.size()) capacity *= 2;
    pairIndex_.assign(capacity, 0);
    pairIndexSlot_.resize(capacity);
    const size_t mask = capacity - 1;
    for (size_t k = 0; k < pairs_.size(); ++k) {
        size_t i = PairHash(pairs_[k].key) & mask;
        while (pairIndex_[i] != 0) i = (i + 1) & mask;
        pairIndex_[i] = pairs_[k].key;
        pairIndexSlot_[i] = static_cast<uint32_t>(k);
    }
}

void PhysicsWorld::MergePairs() {
    // Pairs not found again end if one side changed; pairs where both stood still keep.
    auto stands = [](const Pair& p) {
        const Body* a = p.a->body;
        const Body* b = p.b->body;
        return Holds(p) && a && b && a != b && !a->dirty && !b->dirty;
    };
    // A new pair with a side that is gone or inactive does not form. Their colliders and objects
    // are far apart in memory: each is asked for a few pairs ahead (an object's flags lie in its
    // first two cache lines).
    size_t live = 0;
    const size_t count = newPairs_.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + 8 < count) {
            __builtin_prefetch(newPairs_[i + 8].a->collider);
            __builtin_prefetch(newPairs_[i + 8].b->collider);
        }
        if (i + 4 < count) {
            for (const Record* r : {newPairs_[i + 4].a, newPairs_[i + 4].b}) {
                const char* object = reinterpret_cast<const char*>(&r->collider->Object());
                __builtin_prefetch(object);
                __builtin_prefetch(object + 64);
            }
        }
        const Pair& p = newPairs_[i];
        if (!Dead(*p.a->collider) && !Dead(*p.b->collider)) newPairs_[live++] = p;
    }
    newPairs_.resize(live);
    auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
    std::sort(newPairs_.begin(), newPairs_.end(), byKey);
    merged_.clear();
    entries_.clear();
    size_t j = 0;
    auto takeNew = [&] {
        entries_.push_back(static_cast<uint32_t>(merged_.size()));
        merged_.push_back(newPairs_[j++]);
    };
    for (const Pair& p : pairs_) {
        while (j < newPairs_.size() && newPairs_[j].key < p.key) takeNew();
        if (p.seen == stepIndex_ || stands(p)) merged_.push_back(p);
    }
    while (j < newPairs_.size()) takeNew();
    pairs_.swap(merged_);
    newPairs_.clear();
    IndexPairs();
}

bool PhysicsWorld::Listens(Record& r, uint32_t moment) {
    // The stamps only grow, so their sum changes whenever one of them does.
    const uint64_t stamp = world_.ListenerStamp(kMomentTriggerEnter) +
                           world_.ListenerStamp(kMomentTriggerStay) +
                           world_.ListenerStamp(kMomentCollisionEnter);
    if (r.listenStamp != stamp) {
        r.listenStamp = stamp;
        r.listens = 0;
        for (const auto& c : r.collider->Object().Components())
            if (c->IsCreated() && !c->IsRemovePending()) r.listens |= c->Type().moments;
    }
    return (r.listens & moment) != 0;
}

void PhysicsWorld::DeliverSide(Record& self, Record& other, uint32_t moment) {
    Collider& s = *self.collider;
    Collider& o = *other.collider;
    if (Dead(s) || Dead(o)) return;
    const auto& components = s.Object().Components();
    for (size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        if (!(c.Type().moments & moment) || !c.IsCreated() || c.IsRemovePending()) continue;
        if (moment == kMomentTriggerEnter)
            c.OnTriggerEnter(o);
        else if (moment == kMomentTriggerStay)
            c.OnTriggerStay(o);
        else
            c.OnCollisionEnter(o);
        if (Dead(s) || Dead(o)) break;
    }
}

void PhysicsWorld::Deliver() {
    // The pairs stay as they are until the next step, so handlers may change the scene freely: a
    // pair whose collider has left since, or is gone or inactive, is skipped.
    // The objects of new pairs are far apart in memory: their lists of components, and then
    // the components, are asked for a few entries ahead (new pairs' colliders are all alive).
    const size_t count = entries_.size();
    for (size_t k = 0; k < count; ++k) {
        if (k + 8 < count) {
            const Pair& ahead = pairs_[entries_[k + 8]];
            for (const Record* r : {ahead.a, ahead.b})
                __builtin_prefetch(&r->collider->Object().Components());
        }
        if (k + 4 < count) {
            const Pair& ahead = pairs_[entries_[k + 4]];
            for (const Record* r : {ahead.a, ahead.b})
                __builtin_prefetch(r->collider->Object().Components().data());
        }
        if (k + 2 < count) {
            const Pair& ahead = pairs_[entries_[k + 2]];
            for (const Record* r : {ahead.a, ahead.b})
                for (const auto& c : r->collider->Object().Components())
                    __builtin_prefetch(c.get());
        }
        const Pair& p = pairs_[entries_[k]];
        const uint32_t moment = p.trigger ? kMomentTriggerEnter : kMomentCollisionEnter;
        if (Holds(p) && Listens(*p.a, moment)) DeliverSide(*p.a, *p.b, moment);
        if (Holds(p) && Listens(*p.b, moment)) DeliverSide(*p.b, *p.a, moment);
    }
    // Until a component that listens to stays has been created, there is nobody to tell.
    if (world_.ListenerStamp(kMomentTriggerStay) == 0) return;
    for (const Pair& p : pairs_) {
        if (!p.trigger) continue;
        if (Holds(p) && Listens(*p.a, kMomentTriggerStay))
            DeliverSide(*p.a, *p.b, kMomentTriggerStay);
        if (Holds(p) && Listens(*p.b, kMomentTriggerStay))
            DeliverSide(*p.b, *p.a, kMomentTriggerStay);
    }
}

// --- ray casts -------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit) {
    Sync();
    const Vec3 dir = glm::normalize(ray.direction);
    float best = maxDistance;
    bool found = false;
    std::vector<int> stack, inner;
    auto visitBody = [&](Body* body) {
        Body& b = *body;
        // The ray in the body's frame.
        const glm::mat3 rt = glm::transpose(b.rotation);
        const Vec3 o = rt * (ray.origin - b.position);
        const Vec3 d = rt * dir;
        b.tree.Traverse([&](const Aabb& box) { return RayMeetsBox(box, o, d, best); }, inner,
                        [&](void* item) {
                            const Record& r = *static_cast<const Record*>(item);
                            const Collider& c = *r.collider;
                            if (Dead(c)) return;
                            const int layer = c.Object().Layer();
                            if (layer < 0 || layer > 31 || !(layerMask & (1u << layer))) return;
                            float t;
                            Vec3 normal;
                            if (!RayHit(r.local, o, d, best, t, normal)) return;
                            best = t;
                            found = true;
                            hit.distance = t;
                            hit.point = ray.origin + dir * t;
                            hit.normal = b.rotation * normal;
                            hit.collider = const_cast<Collider*>(&c);
                        });
    };
    for (BoundsTree* tree : {&staticTree_, &mobileTree_})
        tree->Traverse([&](const Aabb& box) { return RayMeetsBox(box, ray.origin, dir, best); },
                       stack, [&](void* item) { visitBody(static_cast<Body*>(item)); });
    return found;
}

}  // namespace hw
