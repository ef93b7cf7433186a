// Sine, cosine, tangent and their inverses, computed alike on every processor, and the rotation
// and projection helpers that need them. The C library's versions are not the same everywhere:
// glibc's tan, asin, acos and atan2 of float differ in the last bit between x86-64 and arm64 for
// about one argument in a hundred, and a recorded game replays on another device only if every
// step comes out the same. Each function here is plain double arithmetic in a fixed order (sums
// and products only, and correctly rounded square roots), rounded once to float, so that its
// float results are the correctly rounded ones but for rare ties. Arguments of sine, cosine and
// tangent are exact to about 1e6 in magnitude; past that they lose precision, never determinism.
#pragma once

#include "engine/core/Math.h"

namespace hw {

double Sin(double radians);
double Cos(double radians);
float Sin(float radians);
float Cos(float radians);
float Tan(float radians);
// Outside [-1, 1] the answer is not a number.
float Asin(float x);
float Acos(float x);
// The angle of (x, y) from +x, in (-pi, pi], with the C library's signs for zeros.
float Atan2(float y, float x);

// What glm::angleAxis, glm::slerp and glm::perspectiveLH_NO compute, with the functions above.
Quat AngleAxis(float radians, Vec3 axis);
Quat Slerp(Quat from, Quat to, float t);
Mat4 PerspectiveLH(float fieldOfViewRadians, float aspect, float nearClip, float farClip);

}  // namespace hw
