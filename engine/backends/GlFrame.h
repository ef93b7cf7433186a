// One frame as the renderer draws it: what was gathered from the world (the draw list, the
// interface's items, the camera, the sizes), and the view the passes share while drawing it.
#pragma once

#include <vector>

#include "engine/backends/SceneCamera.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/ViewFrustum.h"
#include "engine/ui/UiItem.h"

namespace hw {

struct RenderFrame {
    DrawList list;
    std::vector<UiItem> ui;
    CameraView camera;
    int width = 0, height = 0;  // of the framebuffer, pixels
    Vec2 screen{0, 0};          // the interface's screen, pixels
    // The interface covers the whole screen opaquely: the scene is neither gathered nor drawn,
    // and `ui` starts at the item that covers it.
    bool sceneHidden = false;
};

// Whether two frames draw the same picture (same sizes, view, meshes, outlines, shadows,
// particles and interface).
bool SamePicture(const RenderFrame& a, const RenderFrame& b);

// What every pass of a frame reads of its view.
struct FrameView {
    const CameraView& camera;
    Mat4 viewProj;
    ViewFrustum frustum;
    float focal;    // pixels across of one unit at a distance of one unit
    Vec2 viewport;  // pixels

    explicit FrameView(const RenderFrame& f);
};

}  // namespace hw
