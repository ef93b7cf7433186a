// The view the renderer draws the world through: the scene's main camera, or, when the scene has
// none, a view of the origin from behind and above. Read once per frame in the render phase.
#pragma once

#include "engine/core/Math.h"

namespace hw {

class World;

struct CameraView {
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Vec3 position{0, 0, 0};
    Vec4 background{0.55f, 0.8f, 0.95f, 1};
    // Whether the view turns the world's counter-clockwise triangles clockwise on screen.
    bool Mirrored() const;
};

CameraView MainCameraView(const World& world);

}  // namespace hw
