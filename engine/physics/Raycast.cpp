// Ray casts: the trees of world bounds lead to the bodies the ray may meet, each body's own tree to
// its colliders, whose shapes are tested exactly in the body's frame.
#include "engine/physics/Raycast.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsBodies.h"

namespace hw {

namespace {

// A ray as the box test reads it: its origin and direction as lanes of four, the axes it runs
// along (within a box's slab or not at all) told apart.
struct SlabRay {
    using Lanes = BoundsTree::Lanes;
    Lanes origin;
    Lanes dir;  // 1 on an axis the ray runs along, so that nothing divides by 0
    bool along[3];
    Vec3 from;

    SlabRay(Vec3 o, Vec3 d) : from(o) {
        origin = Lanes{o.x, o.y, o.z, 0};
        for (int i = 0; i < 3; ++i) along[i] = std::abs(d[i]) < 1e-12f;
        dir = Lanes{along[0] ? 1 : d.x, along[1] ? 1 : d.y, along[2] ? 1 : d.z, 1};
    }

    // Whether the segment origin + dir * [0, maxT] meets the box: the ray's span within each
    // slab, divided out for the three axes at once, overlaps those of the others.
    bool Meets(const Aabb& v, float maxT) const {
        const Lanes a = (Lanes{v.min.x, v.min.y, v.min.z, 0} - origin) / dir;
        const Lanes b = (Lanes{v.max.x, v.max.y, v.max.z, 0} - origin) / dir;
        float t0 = 0, t1 = maxT;
        for (int i = 0; i < 3; ++i) {
            if (along[i]) {
                if (from[i] < v.min[i] || from[i] > v.max[i]) return false;
                continue;
            }
            const bool swapped = a[i] > b[i];
            t0 = std::max(t0, swapped ? b[i] : a[i]);
            t1 = std::min(t1, swapped ? a[i] : b[i]);
        }
        return !(t0 > t1);
    }
};

}  // namespace

bool CastRay(const BoundsTree& staticTree, const BoundsTree& mobileTree, const Ray& ray,
             float maxDistance, uint32_t layerMask, uint64_t layerStamp, RaycastHit& hit,
             RayScratch& scratch) {
    const Vec3 dir = glm::normalize(ray.direction);
    float best = maxDistance;
    bool found = false;
    auto wanted = [layerMask](const Collider& c) {
        return (layerMask & LayerBit(c.Object().Layer())) != 0 && !Dead(c);
    };
    auto visitBody = [&](Body* body) {
        Body& b = *body;
        // A body with no collider the cast looks for (a group of eggs, or the obstacles along a
        // track, for a cast at the ground) is passed by without a walk: most often told by the
        // layers it holds, without reading its colliders.
        if (b.layersStamp != layerStamp) {
            b.layers = 0;
            for (const ColliderRecord* r : b.records)
                b.layers |= LayerBit(r->collider->Object().Layer());
            b.layersStamp = layerStamp;
        }
        if ((b.layers & layerMask) == 0) return;
        if (std::none_of(b.records.begin(), b.records.end(),
                         [&](const ColliderRecord* r) { return wanted(*r->collider); }))
            return;
        // The ray in the body's frame.
        const glm::mat3 rt = glm::transpose(b.rotation);
        const Vec3 o = rt * (ray.origin - b.position);
        const Vec3 d = rt * dir;
        const SlabRay inBody(o, d);
        b.tree.Traverse([&](const Aabb& box) { return inBody.Meets(box, best); }, scratch.colliders,
                        [&](void* item) {
                            const ColliderRecord& r = *static_cast<const ColliderRecord*>(item);
                            const Collider& c = *r.collider;
                            if (!wanted(c)) return;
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
    const SlabRay inWorld(ray.origin, dir);
    for (const BoundsTree* tree : {&staticTree, &mobileTree})
        tree->Traverse([&](const Aabb& box) { return inWorld.Meets(box, best); }, scratch.bodies,
                       [&](void* item) { visitBody(static_cast<Body*>(item)); });
    return found;
}

}  // namespace hw
