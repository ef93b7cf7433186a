// Vector, rotation and matrix types used throughout the engine and the game.
// y is up and z is forward; angles given to the API are in degrees.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace hw {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;

// Rotation from Euler angles in degrees (applied z, then x, then y: yaw outermost).
Quat QuatFromEuler(Vec3 degrees);
// Euler angles in degrees of a rotation, inverse of QuatFromEuler.
Vec3 EulerFromQuat(Quat q);
// Rotation whose forward (+z) looks along `direction` with the given up vector.
Quat LookRotation(Vec3 direction, Vec3 up = Vec3(0, 1, 0));
// Matrix of a translation, rotation and scale.
Mat4 ComposeTransform(Vec3 position, Quat rotation, Vec3 scale);

}  // namespace hw
