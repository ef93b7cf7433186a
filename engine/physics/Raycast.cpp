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

}  // namespace

bool CastRay(const BoundsTree& staticTree, const BoundsTree& mobileTree, const Ray& ray,
             float maxDistance, uint32_t layerMask, RaycastHit& hit, RayScratch& scratch) {
    const Vec3 dir = glm::normalize(ray.direction);
    float best = maxDistance;
    bool found = false;
    auto wanted = [layerMask](const Collider& c) {
        if (Dead(c)) return false;
        const int layer = c.Object().Layer();
        return layer >= 0 && layer <= 31 && (layerMask & (1u << layer)) != 0;
    };
    auto visitBody = [&](Body* body) {
        Body& b = *body;
        // A body of one collider that the cast does not look for is passed by without a walk.
        if (b.single && !wanted(*b.single->collider)) return;
        // The ray in the body's frame.
        const glm::mat3 rt = glm::transpose(b.rotation);
        const Vec3 o = rt * (ray.origin - b.position);
        const Vec3 d = rt * dir;
        b.tree.Traverse([&](const Aabb& box) { return RayMeetsBox(box, o, d, best); },
                        scratch.colliders,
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
    for (const BoundsTree* tree : {&staticTree, &mobileTree})
        tree->Traverse([&](const Aabb& box) { return RayMeetsBox(box, ray.origin, dir, best); },
                       scratch.bodies, [&](void* item) { visitBody(static_cast<Body*>(item)); });
    return found;
}

}  // namespace hw
