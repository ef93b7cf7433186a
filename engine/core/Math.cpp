/*
 * Converts between Euler angles, quaternions and matrices. EulerFromQuat reads matrix cells that
 * are right only for the multiplication order in QuatFromEuler, so the two must change together.
 */
#include "engine/core/Math.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Trig.h"

namespace hw {

Quat QuatFromEuler(Vec3 degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat qx = AngleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = AngleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = AngleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 EulerFromQuat(Quat q) {
    // Inverse of qy * qx * qz (yaw, pitch, roll).
    const Mat4 m = glm::mat4_cast(q);
    const float sx = -m[2][1];
    float x = Asin(glm::clamp(sx, -1.0f, 1.0f));
    float y, z;
    // Past about 89.2 degrees of pitch, yaw and roll turn about nearly the same axis, so the whole
    // turn goes to yaw and roll is 0.
    if (std::abs(sx) < 0.9999f) {
        y = Atan2(m[2][0], m[2][2]);
        z = Atan2(m[0][1], m[1][1]);
    } else {
        y = Atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return glm::degrees(Vec3(x, y, z));
}

Quat LookRotation(Vec3 direction, Vec3 up) {
    if (glm::length(direction) < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 f = glm::normalize(direction);
    Vec3 r = glm::cross(up, f);
    // A direction parallel to up gives a zero cross product, which cannot be normalized.
    if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Mat4 ComposeTransform(Vec3 position, Quat rotation, Vec3 scale) {
    Mat4 m = glm::mat4_cast(rotation);
    // Scaling the columns applies the scale before the rotation, along the object's own axes.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(position, 1.0f);
    return m;
}

}  // namespace hw
