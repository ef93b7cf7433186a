/*
 * Picks the world's camera and converts between world space and screen pixels. WorldToScreenPoint
 * goes through ViewMatrix and ProjectionMatrix, while ScreenPointToRay works back from the field
 * of view and the safe area without inverting a matrix, so a change to the projection has to be
 * made in both. Cameras join the PhysicsWorld's list in OnCreate and leave it in OnRemove, and
 * Main falls back on that list.
 */
#include "engine/physics/Camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Trig.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/ScreenOverlay.h"

namespace hw {

namespace {
bool Usable(const Camera& c) {
    return c.IsCreated() && !c.IsRemovePending() && c.Object().ActiveInHierarchy();
}
}  // namespace

Camera* Camera::Main(const World& world) {
    const PhysicsWorld* physics = PhysicsWorld::Of(world);
    if (!physics) return nullptr;
    if (GameObject* tagged = world.FindWithTag("MainCamera"))
        if (auto* camera = tagged->Get<Camera>(); camera && Usable(*camera)) return camera;
    // Also reached when the tagged object's camera is inactive or being removed, so another usable
    // camera takes over.
    for (Camera* camera : physics->Cameras())
        if (Usable(*camera)) return camera;
    return nullptr;
}

Mat4 Camera::ViewMatrix() const {
    const Mat4 pose = ComposeTransform(Object().Position(), Object().Rotation(), Vec3(1));
    return glm::inverse(pose);
}

Mat4 Camera::ProjectionMatrix() const {
    const Vec2 screen = GetWorld().ScreenSize();
    const ScreenRect area = SafeArea(GetWorld());
    const Vec2 size = area.Size();
    const float aspect = size.y > 0 ? size.x / size.y : 1.0f;
    const Mat4 view = PerspectiveLH(glm::radians(fieldOfView), aspect, nearClip, farClip);
    // Returning here also keeps the divisions below from a screen of zero width or height.
    if (screen.x <= 0 || screen.y <= 0 || size == screen) return view;
    // The view's square of clip space squeezed into the safe area's part of the screen's.
    const Vec2 scale = size / screen;
    const Vec2 centre = area.Center() / screen;
    // On a 100 by 200 screen with a safe area from y 0 to 180, scale.y is 0.9 and the shift is 1 -
    // 2 * 0.45 = 0.1, so the view spans clip y -0.8 to 1 and the bottom tenth stays outside it.
    Mat4 place(1.0f);
    place[0][0] = scale.x;
    place[1][1] = scale.y;
    place[3][0] = 2 * centre.x - 1;
    place[3][1] = 1 - 2 * centre.y;
    return place * view;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec2 screen = GetWorld().ScreenSize();
    const Vec4 clip = ProjectionMatrix() * ViewMatrix() * Vec4(world, 1);
    // Keeps the division finite for a point level with the camera; the depth returned is the
    // unclamped clip.w.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const Vec2 ndc(clip.x / w, clip.y / w);
    return Vec3((ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y, clip.w);
}

Ray Camera::ScreenPointToRay(Vec2 point) const {
    const ScreenRect area = SafeArea(GetWorld());
    const Vec2 size = area.Size();
    const float aspect = size.y > 0 ? size.x / size.y : 1.0f;
    const Vec2 at = point - area.min;
    const Vec2 ndc(at.x / size.x * 2 - 1, 1 - at.y / size.y * 2);
    const float tanHalf = Tan(glm::radians(fieldOfView) * 0.5f);
    // With z at 1, scaling by nearClip puts the origin on the near plane.
    const Vec3 local(ndc.x * tanHalf * aspect, ndc.y * tanHalf, 1);
    const Quat rotation = Object().Rotation();
    Ray ray;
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
