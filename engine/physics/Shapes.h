// Exact geometry of collider volumes: overlap distances between spheres, boxes and capsules, ray
// hits and bounding boxes. The contact finder and ray casts use these in the physics step; they
// hold no state.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Math.h"

namespace hw {

enum class ShapeKind : uint8_t { kSphere, kBox, kCapsule };

// A collider volume placed in some frame (the world, or the frame of the body it moves with).
struct Shape {
    ShapeKind kind = ShapeKind::kSphere;
    Vec3 center{0, 0, 0};
    glm::mat3 axes{1.0f};   // orientation: columns are the volume's x, y and z axes
    Vec3 half{0, 0, 0};     // box: half extents along the axes
    float radius = 0;       // sphere and capsule
    float halfSegment = 0;  // capsule: half length of its core segment along the y axis
};

struct Aabb {
    Vec3 min;
    Vec3 max;
};

// The shape moved by a rigid placement (rotation `r`, then translation `t`).
Shape Placed(const Shape& local, const glm::mat3& r, Vec3 t);
Aabb BoundsOf(const Shape& s);

// Separation of two volumes: <= 0 when they touch or overlap. Exact for spheres and capsules;
// for boxes a lower bound of the true gap (separating axes), exact whenever they touch. A
// separation above `stopAbove` may come back as any value above it: the search stops once it
// knows (a contact test asks only whether two volumes are within a small distance). Likewise a
// separation at or below `stopBelow` may come back as any value at or below it.
float Separation(const Shape& a, const Shape& b,
                 float stopAbove = std::numeric_limits<float>::infinity(),
                 float stopBelow = -std::numeric_limits<float>::infinity());
// Distance between the centres of two volumes, in single precision: two spheres touch when it is
// at most the sum of their radii.
inline float CenterDistance(const Shape& a, const Shape& b) {
    const float dx = a.center.x - b.center.x;
    const float dy = a.center.y - b.center.y;
    const float dz = a.center.z - b.center.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Nearest entry of a ray into the volume within [0, maxDistance]; a ray that starts inside the
// volume does not hit it. `direction` is unit length.
bool RayHit(const Shape& s, Vec3 origin, Vec3 direction, float maxDistance, float& distance,
            Vec3& normal);

}  // namespace hw
