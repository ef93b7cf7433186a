// A perspective camera. The scene's main camera is the active camera on the object tagged
// "MainCamera" (or else the first active camera); the screen is the world's screen size, with
// the origin at the top left and y growing downwards.
// Camera space: x to the right, y up, z along the view (the object's forward, +z). The
// projection maps it to OpenGL clip space. The view fills the screen's safe area
// (engine/ui/ScreenOverlay.h): its aspect ratio is the safe area's, its centre the safe area's
// centre, so a banner's strip at the bottom covers only what lies beyond the view (the picture
// still reaches the screen's edge beneath the strip).
#pragma once

#include "engine/core/Component.h"

namespace hw {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};

class Camera : public Component {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Vec4 background{0.55f, 0.8f, 0.95f, 1};

    static Camera* Main(const World& world);

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;
    // Screen point in pixels (x, y) and depth along the view (z, world units).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The ray from the near plane through a screen point (pixels), pointing away from the camera.
    Ray ScreenPointToRay(Vec2 screen) const;

    static void Describe(TypeBuilder<Camera>& t);

    void OnCreate() override;
    void OnRemove() override;
};

}  // namespace hw
