// Bodies kept up with the scene: which object owns a collider's body, the body's pose and bounds,
// the colliders' shapes in their body's frame, and the transform changes taken at each sync.
#include "engine/physics/BodySync.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/World.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/ColliderRegistry.h"
#include "engine/physics/RigidBody.h"

namespace hw {

namespace {

bool SameShape(const Shape& a, const Shape& b) {
    return a.kind == b.kind && a.center == b.center && a.axes == b.axes && a.half == b.half &&
           a.radius == b.radius && a.halfSegment == b.halfSegment;
}

}  // namespace

BodySync::BodySync(World& world, ColliderRegistry& colliders, BulletBridge& dynamics)
    : world_(world), colliders_(colliders), dynamics_(dynamics) {}

// Every Bullet object leaves the Bullet world before the bridge ends it.
BodySync::~BodySync() {
    bodies_.ForEach([this](const GameObject*, Body* body) {
        dynamics_.Destroy(*body);
        delete body;
    });
    for (auto& body : graveyard_) dynamics_.Destroy(*body);
}

bool BodySync::IsOwner(const GameObject& o) const {
    return !o.Parent() || (!rigidBodies_.empty() && rigidBodies_.count(&o) > 0);
}

GameObject& BodySync::OwnerOf(GameObject& o) const {
    GameObject* x = &o;
    while (!IsOwner(*x)) x = x->Parent();
    return *x;
}

Body& BodySync::BodyFor(GameObject& owner) {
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

void BodySync::DropBodyIfEmpty(Body& b) {
    if (!b.records.empty() || b.rigid || b.dead) return;
    if (b.leaf != BoundsTree::kNone) (b.mobile ? mobileTree_ : staticTree_).Remove(b.leaf);
    b.leaf = BoundsTree::kNone;
    dynamics_.Destroy(b);
    b.dead = true;
    if (bodies_.Find(b.owner) == &b) {
        bodies_.Erase(b.owner);
        graveyard_.emplace_back(&b);
    }
}

void BodySync::DropBodyOf(const GameObject& o) {
    if (Body* own = bodies_.Find(&o)) DropBodyIfEmpty(*own);
}

void BodySync::AddRigidBody(RigidBody& rb) {
    GameObject& o = rb.Object();
    rigidBodies_[&o] = &rb;
    Body& b = BodyFor(o);
    b.rigid = &rb;
    SetMobile(b);
    RefreshSubtree(o);
    MarkDynamicsDirty(b);
}

void BodySync::RemoveRigidBody(RigidBody& rb) {
    GameObject& o = rb.Object();
    auto it = rigidBodies_.find(&o);
    if (it == rigidBodies_.end() || it->second != &rb) return;
    rigidBodies_.erase(it);
    Body* b = bodies_.Find(&o);
    if (!b) return;
    Body& body = *b;
    body.rigid = nullptr;
    dynamics_.Destroy(body);
    MarkDynamicsDirty(body);
    if (!IsOwner(o)) RefreshSubtree(o);
    DropBodyIfEmpty(body);
}

void BodySync::SettleTrees() {
    for (Body* b : unsettled_) {
        if (b->dead) continue;
        b->tree.Settle();
        UpdateWorldBounds(*b);
    }
    unsettled_.clear();
}

void BodySync::EndContactPass() {
    SettleTrees();  // before the emptied bodies are freed
    for (Body* b : dirty_) b->dirty = false;
    dirty_.clear();
    graveyard_.clear();
}

void BodySync::MarkDirty(Body& b) {
    if (b.dirty) return;
    b.dirty = true;
    dirty_.push_back(&b);
}

void BodySync::MarkDynamicsDirty(Body& b) {
    if (b.dynamicsDirty) return;
    b.dynamicsDirty = true;
    dynamicsDirty_.push_back(&b);
}

void BodySync::SetMobile(Body& b) {
    if (b.mobile) return;
    b.mobile = true;
    if (b.leaf != BoundsTree::kNone) {
        const Aabb v = staticTree_.Bounds(b.leaf);
        staticTree_.Remove(b.leaf);
        b.leaf = mobileTree_.Insert(v, &b);
    }
    if (b.dyn) dynamics_.SetMobile(b);
}

bool BodySync::UpdatePose(Body& b, bool force, bool fromDynamics) {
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
    if (!fromDynamics) dynamics_.PushPose(b);
    if (scaled) RefreshSubtree(*b.owner);
    return true;
}

void BodySync::UpdateWorldBounds(Body& b) {
    BoundsTree& tree = b.mobile ? mobileTree_ : staticTree_;
    b.single = b.records.size() == 1 ? b.records[0] : nullptr;
    if (b.single) b.world = Placed(b.single->local, b.rotation, b.position);
    if (b.tree.Empty()) {
        if (b.leaf != BoundsTree::kNone) tree.Remove(b.leaf);
        b.leaf = BoundsTree::kNone;
        return;
    }
    const Aabb v = WorldBounds(b);
    if (b.leaf != BoundsTree::kNone) {
        const Aabb& was = tree.Bounds(b.leaf);
        if (was.min != v.min || was.max != v.max) tree.Update(b.leaf, v);
    } else
        b.leaf = tree.Insert(v, &b);
}

Shape BodySync::LocalShape(const ColliderRecord& r, const Body& body) const {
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

void BodySync::Join(ColliderRecord& r) {
    r.pending = false;
    if (r.joined || Dead(*r.collider)) return;
    GameObject& owner = OwnerOf(r.collider->Object());
    r.joined = true;
    Assign(r, r.collider->Object(), BodyFor(owner), false);
}

void BodySync::Leave(ColliderRecord& r) {
    r.pending = false;
    if (!r.joined) return;
    r.joined = false;
    ++r.epoch;
    Detach(r);
}

void BodySync::Assign(ColliderRecord& r, const GameObject& x, Body& body, bool moved) {
    // A collider right under its body's owner whose object is placed as when its shape was last
    // read keeps that shape: a re-lay that puts members back where they were reads no more (not
    // even the collider).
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
    bool boundsLater = false;  // the body's bounds are left to SettleTrees
    if (r.body != &body) {
        // The body it leaves stays with its owner even when emptied: an egg joining a group
        // costs no freeing, and the body is dropped with the owner's colliders.
        if (r.body) Detach(r, false);
        r.body = &body;
        r.index = static_cast<uint32_t>(body.records.size());
        body.records.push_back(&r);
        r.local = s;
        r.trigger = trigger;
        body.layers |= LayerBit(x.Layer());
        // Placed in the body's tree at the end of the sync, with the others that join it; the
        // body's bounds take in the second and later ones then too.
        if (body.tree.Settled())
            unsettled_.push_back(&body);
        else
            boundsLater = true;
        r.leaf = body.tree.AddLater(BoundsOf(s), &r);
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
    if (!boundsLater) UpdateWorldBounds(body);
    MarkDirty(body);
}

void BodySync::Detach(ColliderRecord& r, bool dropEmpty) {
    Body* b = r.body;
    if (!b) return;
    b->tree.Remove(r.leaf);
    r.leaf = BoundsTree::kNone;
    ColliderRecord* last = b->records.back();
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

void BodySync::Sync() {
    if (colliders_.TakeJoins([this](ColliderRecord& r) { Join(r); })) {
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
        // misses of a round overlap: the objects (their placement, family and first collider
        // record), then the records (what a re-lay compares fills their first two cache lines).
        const size_t n = changes.size();
        constexpr size_t kBatch = 32;
        for (size_t begin = 0; begin < n; begin += kBatch) {
            const size_t count = std::min(kBatch, n - begin);
            GameObject* const* batch = changes.data() + begin;
            for (size_t i = 0; i < count; ++i) batch[i]->PrefetchPlacement();
            for (size_t i = 0; i < count; ++i)
                if (const ColliderRecord* r = ColliderRegistry::FirstOn(batch[i])) {
                    __builtin_prefetch(r);
                    __builtin_prefetch(&r->placed);
                }
            for (size_t i = 0; i < count; ++i) ProcessChanged(*batch[i]);
        }
        // Rigid bodies below a moved object move with it.
        if (!rigidBodies_.empty()) {
            // The changed objects sorted, in a list that keeps its capacity (as `changes` does).
            std::vector<const GameObject*> moved = std::move(moved_);
            moved.assign(changes.begin(), changes.end());
            std::sort(moved.begin(), moved.end(), std::less<>());
            for (auto& [object, rb] : rigidBodies_) {
                for (const GameObject* a = object->Parent(); a; a = a->Parent()) {
                    if (!std::binary_search(moved.begin(), moved.end(), a, std::less<>())) continue;
                    if (Body* b = bodies_.Find(object)) UpdatePose(*b);
                    break;
                }
            }
            moved_ = std::move(moved);
        }
    }
    changes_ = std::move(changes);
    SettleTrees();
    if (!dynamicsDirty_.empty()) {
        auto list = std::move(dynamicsDirty_);
        dynamicsDirty_.clear();
        for (Body* b : list) {
            b->dynamicsDirty = false;
            if (!b->dead) dynamics_.Rebuild(*b);
        }
    }
}

void BodySync::ProcessChanged(GameObject& o) {
    if (IsOwner(o)) {
        if (Body* b = bodies_.Find(&o); b && (!b->records.empty() || b->rigid)) {
            UpdatePose(*b);
            return;
        }
    } else if (InPlace(o)) {
        return;
    }
    RefreshSubtree(o);
}

bool BodySync::InPlace(const GameObject& o) const {
    // Colliders right under their body's owner, whose object is placed as when their shapes were
    // read and has no colliders below it: a member that left its group and came back to the same
    // slot since the last sync. The owner, if it moved, is among the changes itself.
    const GameObject* owner = o.Parent();
    if (!IsOwner(*owner)) return false;
    int own = 0;
    for (const ColliderRecord* r = ColliderRegistry::FirstOn(&o); r; r = r->nextOnObject) {
        ++own;
        if (!r->joined || !r->body || r->body->owner != owner || r->placed.under != owner ||
            r->placed.scaleEpoch != r->body->scaleEpoch ||
            r->placed.position != o.LocalPosition() || r->placed.rotation != o.LocalRotation() ||
            r->placed.scale != o.LocalScale())
            return false;
    }
    return own > 0 && o.PhysicsUsers() == own;
}

void BodySync::RefreshSubtree(GameObject& o) {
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
        for (ColliderRecord* r = colliders_.FirstOn(x); r; r = r->nextOnObject) {
            ++own;
            if (!r->joined) continue;
            if (!body) body = &BodyFor(owner);
            Assign(*r, *x, *body, true);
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

}  // namespace hw
