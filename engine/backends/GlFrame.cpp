/*
 * Compares two gathered frames value by value, and derives from one frame the view its passes draw
 * with. The comparison stops at the first difference and allows no tolerance, so the slightest
 * change makes two pictures differ.
 */
#include "engine/backends/GlFrame.h"

namespace hw {

namespace {

bool Same(const MeshInstance& a, const MeshInstance& b) {
    return a.model == b.model && a.color == b.color;
}
bool Same(const OutlineInstance& a, const OutlineInstance& b) {
    return a.model == b.model && a.color == b.color && a.width == b.width;
}
bool Same(const ShadowBlob& a, const ShadowBlob& b) {
    return a.center == b.center && a.radius == b.radius && a.strength == b.strength;
}
bool Same(const ParticleSprite& a, const ParticleSprite& b) {
    return a.position == b.position && a.size == b.size && a.color == b.color;
}
// A field added to UiItem must be compared here too, or a change in it goes unnoticed.
bool Same(const UiItem& a, const UiItem& b) {
    return a.kind == b.kind && a.rect.min == b.rect.min && a.rect.max == b.rect.max &&
           a.angle == b.angle && a.pivot == b.pivot && a.color == b.color && a.sprite == b.sprite &&
           a.fillMethod == b.fillMethod && a.fill == b.fill && a.text == b.text &&
           a.fontSize == b.fontSize && a.align == b.align;
}
// The element overloads must stay above this template, or its call for each element would not find
// them.
template <class T>
bool Same(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    // Order counts: the same elements in another order are a different picture.
    for (size_t i = 0; i < a.size(); ++i)
        if (!Same(a[i], b[i])) return false;
    return true;
}

}  // namespace

bool SamePicture(const RenderFrame& a, const RenderFrame& b) {
    if (a.width != b.width || a.height != b.height || a.screen != b.screen ||
        a.sceneHidden != b.sceneHidden || a.camera.view != b.camera.view ||
        a.camera.projection != b.camera.projection || a.camera.background != b.camera.background ||
        a.list.lightDirection != b.list.lightDirection || !Same(a.list.shadows, b.list.shadows) ||
        !Same(a.list.particles, b.list.particles) || !Same(a.ui, b.ui))
        return false;
    for (int shape = 0; shape < kMeshShapeCount; ++shape)
        if (!Same(a.list.meshes[shape], b.list.meshes[shape]) ||
            !Same(a.list.outlines[shape], b.list.outlines[shape]))
            return false;
    return true;
}

// Members are set in the order they are declared, so viewProj must stay before frustum, which
// reads it. The camera is only referred to, so the frame must outlive the view. With a height of
// 1000 and a projection entry of 2, focal is 1000: one unit at distance 5 spans 200 pixels.
FrameView::FrameView(const RenderFrame& f)
    : camera(f.camera),
      viewProj(f.camera.projection * f.camera.view),
      frustum(ViewFrustum::FromViewProjection(viewProj)),
      focal(0.5f * static_cast<float>(f.height) * f.camera.projection[1][1]),
      viewport(f.width, f.height) {}

}  // namespace hw
