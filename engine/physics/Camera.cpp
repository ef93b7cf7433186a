/*
 * Picks the camera to view a world through and converts between world space and screen pixels.
 * Cameras enter the physics world's list on creation and leave it on removal, and the search for a
 * main camera falls back on that list. Projection goes through the view and projection matrices,
 * while picking rays are built directly from the field of view and the object's pose.
 */
#include "engine/physics/Camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace hw {

namespace {
bool Usable(const Camera& c) {
    return c.IsCreated() && !c.IsRemovePending() && c.Object().ActiveInHierarchy();
}
}  // namespace

Camera* Camera::Main(const World& world) {
    const PhysicsWorld* physics = PhysicsWorld::Of(world);
    if (!physics) return nullptr;
    // A tagged object whose camera is missing or unusable does not end the search: the first
    // usable camera in the list is taken instead.
    if (GameObject* tagged = world.FindWithTag("MainCamera"))
        if (auto* camera = tagged->Get<Camera>(); camera && Usable(*camera)) return camera;
    for (Camera* camera : physics->Cameras())
        if (Usable(*camera)) return camera;
    return nullptr;
}

Mat4 Camera::ViewMatrix() const {
    // Scale is fixed at 1 so that the object's own scale cannot distort the view.
    const Mat4 pose = ComposeTransform(Object().Position(), Object().Rotation(), Vec3(1));
    return glm::inverse(pose);
}

Mat4 Camera::ProjectionMatrix() const {
    const Vec2 screen = GetWorld().ScreenSize();
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec2 screen = GetWorld().ScreenSize();
    const Vec4 clip = ProjectionMatrix() * ViewMatrix() * Vec4(world, 1);
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const Vec2 ndc(clip.x / w, clip.y / w);
    // Pixel y grows downwards, so ndc.y = 1 gives 0. The returned z is the depth along the view
    // axis, negative behind the camera, where x and y come out mirrored.
    return Vec3((ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y, clip.w);
}

Ray Camera::ScreenPointToRay(Vec2 point) const {
    const Vec2 screen = GetWorld().ScreenSize();
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
    const Vec2 ndc(point.x / screen.x * 2 - 1, 1 - point.y / screen.y * 2);
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const Vec3 local(ndc.x * tanHalf * aspect, ndc.y * tanHalf, 1);
    const Quat rotation = Object().Rotation();
    Ray ray;
    // local.z is 1, so scaling by nearClip starts the ray on the near plane, not at the camera's
    // position.
    ray.origin = Object().Position() + rotation * (local * nearClip);
    ray.direction = glm::normalize(rotation * local);
    return ray;
}

void Camera::OnCreate() {
    PhysicsWorld::Ensure(GetWorld()).AddCamera(*this);
}

void Camera::OnRemove() {
    if (auto* physics = PhysicsWorld::Of(GetWorld())) physics->RemoveCamera(*this);
}

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.Name("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("background", &Camera::background);
}

HW_REGISTER_COMPONENT(Camera);

}  // namespace hw
