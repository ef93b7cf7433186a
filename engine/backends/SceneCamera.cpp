/*
 * Supplies the matrices, position and background for drawing the world, and works out from the
 * matrices whether triangle winding is reversed.
 */
#include "engine/backends/SceneCamera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/World.h"
#include "engine/physics/Camera.h"

namespace hw {

bool CameraView::Mirrored() const {
    // A left-handed projection (w = +z) or a mirroring view each flip the winding once.
    const bool leftHanded = projection[2][3] > 0;
    const bool mirroringView = glm::determinant(glm::mat3(view)) < 0;
    // Two flips cancel out, so only one of them alone mirrors.
    return leftHanded != mirroringView;
}

CameraView MainCameraView(const World& world) {
    CameraView view;
    if (const Camera* camera = Camera::Main(world)) {
        view.view = camera->ViewMatrix();
        view.projection = camera->ProjectionMatrix();
        view.position = camera->Object().Position();
        view.background = camera->background;
        return view;
    }
    const Vec2 screen = world.ScreenSize();
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
    view.position = Vec3(0, 9, -11);
    // The pose maps camera to world, so its inverse is the view. From (0, 9, -11) this direction
    // meets height 0 at (0, 0, 4).
    const Mat4 pose = ComposeTransform(view.position, LookRotation(Vec3(0, -9, 15)), Vec3(1));
    view.view = glm::inverse(pose);
    view.projection = glm::perspectiveLH_NO(glm::radians(60.0f), aspect, 0.3f, 1000.0f);
    return view;
}

}  // namespace hw
