/*
 * Builds a fixed list of tiny frames, all seen through the same camera, and hands them out one by
 * one. The constructor fills the list through Piece(), which starts a new frame at each call, so
 * each item put in gets a frame to itself. Next() then walks the list once, and Done() turns true
 * when the end is reached.
 */
#include "engine/backends/GlWarmUp.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/backends/GlMeshPass.h"

namespace hw {

WarmUp::WarmUp() {
    const Mat4 small = glm::scale(Mat4(1.0f), Vec3(0.3f));
    for (int s : MeshPass::kDrawOrder) {
        Piece().list.meshes[s].push_back({small, Vec4(1, 0.8f, 0.2f, 1), nullptr});
        Piece().list.outlines[s].push_back({small, Vec4(0.2f, 0.1f, 0, 1), 0.05f});
        Piece().list.meshes[s].push_back({small, Vec4(1, 0.8f, 0.2f, 0.5f), nullptr});
    }
    Piece().list.meshes[static_cast<int>(MeshShape::sphere)].push_back(
        {glm::scale(Mat4(1.0f), Vec3(0.02f)), Vec4(1), nullptr});
    Piece().list.shadows.push_back({Vec3(0), Vec2(0.5f, 0.5f), 0.5f});
    Piece().list.particles.push_back({Vec3(0), 0.3f, Vec4(1, 0.5f, 0, 0.8f)});
    // The interface: each sprite's program (the square's also opaque, without blending), the
    // texts' and the one for any item.
    const ScreenRect rect = Around(Vec2(40, 40), Vec2(30, 20));
    // Alpha 0.5 keeps the square out of the opaque state, which the alpha 1 square after the loop
    // covers.
    for (const UiSprite sprite : {UiSprite::square, UiSprite::rounded, UiSprite::circle,
                                  UiSprite::ring, UiSprite::star, UiSprite::heart})
        Piece().ui.push_back(UiQuad(rect, Vec4(1, 1, 1, 0.5f), sprite));
    Piece().ui.push_back(UiQuad(rect, Vec4(1), UiSprite::square));
    Piece().ui.push_back(UiText(rect, "0", 20, Vec4(1), TextAlign::center));
    UiItem filled = UiQuad(rect, Vec4(1), UiSprite::rounded);
    // A quad filled in part is drawn by the program for any item, not by the rounded one.
    filled.fill = 0.5f;
    Piece().ui.push_back(filled);
}

RenderFrame& WarmUp::Piece() {
    // The reference holds only until the next call, since growing the vector may move the frames.
    RenderFrame& f = pieces_.emplace_back();
    f.camera.position = Vec3(0, 0, 5);
    f.camera.view = glm::lookAt(f.camera.position, Vec3(0), Vec3(0, 1, 0));
    f.camera.projection = glm::perspective(glm::radians(60.0f), 0.5625f, 0.3f, 100.0f);
    return f;
}

const RenderFrame* WarmUp::Next(const RenderFrame& frame) {
    if (Done()) return nullptr;
    RenderFrame& piece = pieces_[drawn_++];
    piece.width = frame.width;
    piece.height = frame.height;
    piece.screen = frame.screen;
    return &piece;
}

}  // namespace hw
