/*
 * Measures how far apart two placed volumes are and finds where a ray first enters one, choosing
 * the method by shape kind. Separation brings a mixed pair into a fixed order, so each combination
 * needs only one routine, and passes it to the point, segment or separating-axis helpers. A
 * capsule is handled as its core segment with a radius around it. The stop limits let the longer
 * searches end before they are fully refined. The code relies on the axes being perpendicular unit
 * columns and on a unit ray direction; it does not normalise either.
 */
#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hw {

namespace {

float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// More than the rounding of a distance in the game's world can be.
constexpr float kBoundSlack = 0.01f;

// A `sign` of -1 gives the end on the negative y side of the volume and 1 the opposite end.
Vec3 SegmentEnd(const Shape& s, float sign) {
    return s.center + s.axes[1] * (sign * s.halfSegment);
}

Vec3 ClosestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const float len2 = Dot(ab, ab);
    // A segment of no length would divide by zero below, so its single point is the answer.
    if (len2 <= 0) return a;
    const float t = std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// Squared distance between segments p1q1 and p2q2 (closest points of two segments).
float SegmentSegmentDistance2(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
    const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
    float s = 0, t = 0;
    const float eps = 1e-12f;
    if (a <= eps && e <= eps) {
        // Both segments are points, so the result is just the distance from p1 to p2.
        s = t = 0;
    } else if (a <= eps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = Dot(d1, r);
        if (e <= eps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = Dot(d1, d2);
            const float denom = a * e - b * b;
            // Parallel segments make `denom` vanish; any s will do as a start, so 0 is taken and
            // the clamping of t below corrects it. For (0,0,0)-(2,0,0) and (5,1,0)-(7,1,0), s = 0
            // gives t = -2.5, which becomes 0, and s is then worked out again as 1: squared
            // distance 10.
            s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Once t is clamped to an end of the second segment, the old s no longer belongs to
            // it, so s is solved again for that end.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const Vec3 diff = (p1 + d1 * s) - (p2 + d2 * t);
    return Dot(diff, diff);
}

// Signed distance from a point to a box: negative inside (minus the depth to the nearest face).
float PointBoxDistance(Vec3 p, const Shape& box) {
    const Vec3 rel = p - box.center;
    float outside2 = 0;
    float inside = -std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        // How far the point lies beyond the pair of faces on this axis, negative between them.
        // With half extents of 1, the point (4,5,0) gives 3, 4 and -1, so the distance is 5;
        // (0.5,0,0) gives -0.5, -1 and -1, so the result is -0.5.
        const float d = std::abs(Dot(rel, box.axes[i])) - box.half[i];
        if (d > 0) outside2 += d * d;
        inside = std::max(inside, d);
    }
    return outside2 > 0 ? std::sqrt(outside2) : inside;
}

// Distance from a segment to a box, less `radius`: the distance along the segment is convex, so a
// golden-section search finds its minimum. The minimum is at most any distance met on the way, so
// the search stops at the first that comes to `stopBelow` or less and gives that one.
float SegmentBoxDistance(Vec3 a, Vec3 b, const Shape& box, float radius, float stopBelow) {
    auto f = [&](float t) { return PointBoxDistance(a + (b - a) * t, box); };
    const float f0 = f(0);
    if (f0 - radius <= stopBelow) return f0 - radius;
    const float fEnd = f(1);
    if (fEnd - radius <= stopBelow) return fEnd - radius;
    // The golden ratio lets each round reuse one of its two probes, so only one new distance is
    // computed. From probes at 0.382 and 0.618, dropping the upper part leaves 0.382 as the new x2
    // and needs only x1 = 0.236.
    const float g = 0.6180339887f;
    float lo = 0, hi = 1;
    float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    float f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < 40; ++i) {
        if (std::min(f1, f2) - radius <= stopBelow) return std::min(f1, f2) - radius;
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = f(x2);
        }
    }
    // The ends are included because the probes only approach them, while the minimum may lie
    // exactly at one.
    return std::min({f1, f2, f0, fEnd}) - radius;
}

// Half the width of the box's shadow on `axis`, which must be unit length for the result to be a
// distance.
float Project(const Shape& box, Vec3 axis) {
    return box.half.x * std::abs(Dot(box.axes[0], axis)) +
           box.half.y * std::abs(Dot(box.axes[1], axis)) +
           box.half.z * std::abs(Dot(box.axes[2], axis));
}

// The largest separation along the axes tried; it only grows, so the search ends as soon as it
// is above `stopAbove`.
float BoxBoxSeparation(const Shape& a, const Shape& b, float stopAbove) {
    const Vec3 d = b.center - a.center;
    float best = -std::numeric_limits<float>::max();
    auto apart = [&](Vec3 axis) {
        const float len2 = Dot(axis, axis);
        // The cross product of two nearly parallel edges has no usable direction; skipping it
        // avoids dividing by almost zero, and the search goes on with the other axes.
        if (len2 < 1e-10f) return false;
        axis /= std::sqrt(len2);
        // Distance between the centres along the axis, less both half widths: a positive value is
        // a gap, a negative one an overlap.
        best = std::max(best, std::abs(Dot(d, axis)) - Project(a, axis) - Project(b, axis));
        return best > stopAbove;
    };
    for (int i = 0; i < 3; ++i)
        if (apart(a.axes[i])) return best;
    for (int i = 0; i < 3; ++i)
        if (apart(b.axes[i])) return best;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (apart(glm::cross(a.axes[i], b.axes[j]))) return best;
    return best;
}

// Nearest entry of a ray into a sphere.
bool RaySphere(Vec3 c, float r, Vec3 o, Vec3 dir, float& t) {
    // Solves |m + dir * t| = r, where a unit `dir` makes the leading factor 1. From five units
    // away, aimed at the centre of a sphere of radius 1: b = -5, cc = 24, disc = 1 and t = 4. The
    // caller must check t against its range.
    const Vec3 m = o - c;
    const float b = Dot(m, dir);
    const float cc = Dot(m, m) - r * r;
    if (cc <= 0) return false;  // starts inside
    // The origin is outside here, so a positive b means the ray is heading away from the sphere.
    if (b > 0) return false;
    const float disc = b * b - cc;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    return true;
}

}  // namespace

Shape Placed(const Shape& local, const glm::mat3& r, Vec3 t) {
    Shape s = local;
    s.center = r * local.center + t;
    // A sphere's axes stay as they were, since no function here reads them. Sizes are not touched
    // either, so `r` must be a pure rotation.
    if (local.kind != ShapeKind::kSphere) s.axes = r * local.axes;
    return s;
}

Aabb BoundsOf(const Shape& s) {
    switch (s.kind) {
        case ShapeKind::kSphere:
            return {s.center - Vec3(s.radius), s.center + Vec3(s.radius)};
        case ShapeKind::kBox: {
            Vec3 e;
            // Each world axis collects the reach of all three box axes. Half extents (2,1,1)
            // turned 45 degrees about y reach 0.707 * 2 + 0.707 * 1, about 2.12, along x.
            for (int i = 0; i < 3; ++i)
                e[i] = std::abs(s.axes[0][i]) * s.half.x + std::abs(s.axes[1][i]) * s.half.y +
                       std::abs(s.axes[2][i]) * s.half.z;
            return {s.center - e, s.center + e};
        }
        case ShapeKind::kCapsule: {
            const Vec3 a = SegmentEnd(s, -1), b = SegmentEnd(s, 1);
            return {glm::min(a, b) - Vec3(s.radius), glm::max(a, b) + Vec3(s.radius)};
        }
    }
    return {s.center, s.center};
}

float Separation(const Shape& a, const Shape& b, float stopAbove, float stopBelow) {
    using K = ShapeKind;
    // The two swaps leave the pair in the order sphere, capsule, box, so the switch need not
    // handle the reverse cases. Swapping is harmless because the separation has no direction.
    if (a.kind == K::kBox && b.kind != K::kBox) return Separation(b, a, stopAbove, stopBelow);
    if (a.kind == K::kCapsule && b.kind == K::kSphere)
        return Separation(b, a, stopAbove, stopBelow);
    switch (a.kind) {
        case K::kSphere:
            if (b.kind == K::kSphere) return CenterDistance(a, b) - (a.radius + b.radius);
            if (b.kind == K::kCapsule) {
                const Vec3 p = ClosestOnSegment(a.center, SegmentEnd(b, -1), SegmentEnd(b, 1));
                return glm::length(a.center - p) - (a.radius + b.radius);
            }
            return PointBoxDistance(a.center, b) - a.radius;
        case K::kCapsule:
            if (b.kind == K::kCapsule)
                return std::sqrt(SegmentSegmentDistance2(SegmentEnd(a, -1), SegmentEnd(a, 1),
                                                         SegmentEnd(b, -1), SegmentEnd(b, 1))) -
                       (a.radius + b.radius);
            {
                // The distance to a box changes no faster than the point moves, so the segment lies
                // no closer than its centre's distance less its half length. The search along it is
                // left out when that bound is clearly above `stopAbove` (by more than rounding).
                const float half = std::abs(a.halfSegment) * glm::length(a.axes[1]);
                const float bound = PointBoxDistance(a.center, b) - half - a.radius;
                // With a centre distance of 5, a half length of 1 and a radius of 0.5, the bound
                // is 3.5, which is returned at once if `stopAbove` is 0.1. The default infinite
                // limit never takes this exit.
                if (bound > stopAbove + kBoundSlack) return bound;
                return SegmentBoxDistance(SegmentEnd(a, -1), SegmentEnd(a, 1), b, a.radius,
                                          stopBelow);
            }
        case K::kBox:
            // `stopBelow` has no use here: a low value on one axis settles nothing, as a later
            // axis may raise it.
            return BoxBoxSeparation(a, b, stopAbove);
    }
    return 0;
}

// `distance` is written only on a hit, but `normal` may already be overwritten when the final
// range check fails, so callers should read it only after true.
bool RayHit(const Shape& s, Vec3 origin, Vec3 dir, float maxDistance, float& distance,
            Vec3& normal) {
    float t = 0;
    switch (s.kind) {
        case ShapeKind::kSphere:
            if (!RaySphere(s.center, s.radius, origin, dir, t)) return false;
            normal = glm::normalize(origin + dir * t - s.center);
            break;
        case ShapeKind::kBox: {
            // Slabs in the box's own frame.
            const Vec3 rel = origin - s.center;
            float tmin = 0, tmax = maxDistance;
            int axis = -1;
            float sign = 1;
            for (int i = 0; i < 3; ++i) {
                const float o = Dot(rel, s.axes[i]);
                const float d = Dot(dir, s.axes[i]);
                // A ray parallel to this pair of faces never crosses them: it misses if it starts
                // outside them, and otherwise this axis sets no limit.
                if (std::abs(d) < 1e-12f) {
                    if (std::abs(o) > s.half[i]) return false;
                    continue;
                }
                float t1 = (-s.half[i] - o) / d, t2 = (s.half[i] - o) / d;
                float enterSign = -1;
                // A ray running against the axis enters by the positive face, so the crossings are
                // swapped and the normal's sign flips. With half extent 1, a ray from -3 along +x
                // enters at t = 2 with the normal pointing to -x.
                if (t1 > t2) {
                    std::swap(t1, t2);
                    enterSign = 1;
                }
                if (t1 > tmin) {
                    tmin = t1;
                    axis = i;
                    sign = enterSign;
                }
                tmax = std::min(tmax, t2);
                if (tmin > tmax) return false;
            }
            // No face was crossed at a t above 0; a start exactly on the entry face counts as
            // inside too.
            if (axis < 0) return false;  // starts inside
            t = tmin;
            normal = s.axes[axis] * sign;
            break;
        }
        case ShapeKind::kCapsule: {
            const Vec3 a = SegmentEnd(s, -1), b = SegmentEnd(s, 1);
            const Vec3 onAxis = ClosestOnSegment(origin, a, b);
            // This must come before the cap tests: a ray starting inside the capsule but outside
            // one cap's sphere could otherwise report a hit on that sphere from within.
            if (Dot(origin - onAxis, origin - onAxis) <= s.radius * s.radius) return false;
            bool hit = false;
            float best = std::numeric_limits<float>::max();
            float tc = 0;
            // Whole spheres can be tested without cutting them to caps: where one lies inside the
            // cylinder, the ray meets the cylinder's side sooner, and the smallest t wins.
            if (RaySphere(a, s.radius, origin, dir, tc) && tc < best) best = tc, hit = true;
            if (RaySphere(b, s.radius, origin, dir, tc) && tc < best) best = tc, hit = true;
            // The cylinder between the caps.
            const Vec3 axis = s.axes[1];
            const Vec3 m = origin - a;
            const float len = 2 * s.halfSegment;
            // Removing the parts along the axis turns the cylinder into a circle. `dp` is usually
            // shorter than unit length, so this quadratic keeps its leading factor `qa`.
            const Vec3 dp = dir - axis * Dot(dir, axis);
            const Vec3 mp = m - axis * Dot(m, axis);
            const float qa = Dot(dp, dp), qb = Dot(mp, dp), qc = Dot(mp, mp) - s.radius * s.radius;
            // A ray along the axis cannot enter through the side, so only the caps count.
            if (qa > 1e-12f) {
                const float disc = qb * qb - qa * qc;
                if (disc >= 0) {
                    const float tt = (-qb - std::sqrt(disc)) / qa;
                    const float h = Dot(m + dir * tt, axis);
                    // The quadratic describes an endless cylinder, so an entry counts only if its
                    // height above `a` lies within the segment; past the ends, the cap spheres
                    // decide.
                    if (tt >= 0 && h >= 0 && h <= len && tt < best) best = tt, hit = true;
                }
            }
            if (!hit) return false;
            t = best;
            const Vec3 p = origin + dir * t;
            const Vec3 n = p - ClosestOnSegment(p, a, b);
            // With a zero radius the hit point can lie on the segment itself, leaving no direction
            // to normalise, so the normal faces back along the ray.
            normal = Dot(n, n) > 0 ? glm::normalize(n) : -dir;
            break;
        }
    }
    // The sphere and capsule cases have not looked at `maxDistance` until now.
    if (t < 0 || t > maxDistance) return false;
    distance = t;
    return true;
}

}  // namespace hw
