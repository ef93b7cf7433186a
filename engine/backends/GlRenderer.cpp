#include "engine/backends/GlRenderer.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <array>

#include "engine/backends/GlCommon.h"
#include "engine/backends/GlFrame.h"
#include "engine/backends/GlMeshPass.h"
#include "engine/backends/GlSpritePass.h"
#include "engine/backends/GlUiPass.h"
#include "engine/backends/GlWarmUp.h"
#include "engine/core/TextFile.h"
#include "engine/core/World.h"
#include "engine/ui/UiDrawList.h"

namespace hw {

struct GlRenderer::Impl {
    gl::ProgramCache programs;  // before the passes, whose programs it links
    // What a frame draws, gathered from the world; two, so that one can be gathered while the
    // other is drawn.
    std::array<RenderFrame, 2> frames;
    gl::QuadIndices quadIndices;  // before the passes that draw with it, so it goes after them
    MeshPass meshes;
    SpritePass sprites;
    UiPass ui;
    WarmUp warmUp;
    uint64_t framesSubmitted = 0;
    Stats stats;

    // `piece`: the frame is a piece of the warm-up.
    void DrawFrame(const RenderFrame& f, bool piece);
    // `dedicated`: each round shape and interface item is drawn with its own kind's program.
    void DrawSolid(const RenderFrame& f, const FrameView& view, bool dedicated);
    void DrawBlended(const RenderFrame& f, const FrameView& view, bool dedicated);
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
    impl_->programs.Save();
}

void GlRenderer::Init(bool es, const std::string& font, const std::string& programFile) {
    Impl& r = *impl_;
    r.programs.Open(programFile, ProgramSources(es));
    r.quadIndices.Create();
    r.meshes.Init(es, r.quadIndices, r.programs);
    r.sprites.Init(es, r.quadIndices, r.programs);
    r.ui.Init(es, font, r.programs);
}

std::vector<GlRenderer::ProgramSource> GlRenderer::ProgramSources(bool es) {
    std::vector<ProgramSource> sources;
    for (auto&& pass : {MeshPass::Sources(es), SpritePass::Sources(es), UiPass::Sources(es)})
        sources.insert(sources.end(), pass.begin(), pass.end());
    return sources;
}

void GlRenderer::Draw(World& world, int width, int height) {
    Prepare(world, width, height, 0);
    Submit(0);
}

void GlRenderer::Prepare(World& world, int width, int height, int frame) {
    RenderFrame& f = impl_->frames[static_cast<size_t>(frame)];
    f.camera = MainCameraView(world);
    f.width = width;
    f.height = height;
    f.screen = world.ScreenSize();
    BuildUiDrawList(world, f.ui);
    // Nothing is drawn that a full-screen panel hides.
    const size_t cover = LastScreenCover(f.ui, f.screen);
    f.sceneHidden = cover < f.ui.size();
    if (f.sceneHidden) {
        f.ui.erase(f.ui.begin(), f.ui.begin() + static_cast<std::ptrdiff_t>(cover));
        f.list.Clear();
        return;
    }
    const ViewFrustum view = ViewFrustum::FromViewProjection(f.camera.projection * f.camera.view);
    BuildDrawList(world, f.list, &view);
}

bool GlRenderer::SamePicture() const {
    return hw::SamePicture(impl_->frames[0], impl_->frames[1]);
}

void GlRenderer::Submit(int frame) {
    Impl& r = *impl_;
    const RenderFrame& f = r.frames[static_cast<size_t>(frame)];
    // After the first frame, each frame first draws one piece of the warm-up, which its own
    // clear then wipes.
    if (r.framesSubmitted++ > 0)
        if (const RenderFrame* piece = r.warmUp.Next(f)) {
            r.DrawFrame(*piece, true);
            // Every program has been linked: the file keeps them for the next start, and the
            // round shapes' shared program is drawn with no more.
            if (r.warmUp.Done()) {
                r.programs.Save();
                r.meshes.ReleaseAnyShapeProgram();
            }
        }
    r.DrawFrame(f, false);
}

bool GlRenderer::WarmedUp() const {
    return impl_->warmUp.Done();
}

// The solid scene with its depth, the blended sprites and see-through meshes over it, then the
// interface over everything.
void GlRenderer::Impl::DrawFrame(const RenderFrame& f, bool piece) {
    stats = {};
    const FrameView view(f);
    glViewport(0, 0, f.width, f.height);
    const Vec4& background = f.camera.background;
    glClearColor(background.r, background.g, background.b, 1);
    // The depth clears to its default, 1 (glClearDepth is not in OpenGL ES).
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Until the warm-up has built the code of every round shape's and interface item's own
    // program, the frames draw them with the one program that draws any: the first frame builds
    // one of each, not one per kind.
    const bool dedicated = piece || warmUp.Done();
    if (!f.sceneHidden) {
        DrawSolid(f, view, dedicated);
        DrawBlended(f, view, dedicated);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    ui.Draw(f.ui, f.screen, dedicated, stats);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::Impl::DrawSolid(const RenderFrame& f, const FrameView& view, bool dedicated) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glFrontFace(f.camera.Mirrored() ? GL_CW : GL_CCW);
    glCullFace(GL_BACK);
    meshes.Draw(f.list, view, MeshPass::Kind::opaque, dedicated, stats);
    // Outlines: the back faces of a slightly larger shell, in one flat colour.
    glCullFace(GL_FRONT);
    meshes.Draw(f.list, view, MeshPass::Kind::outlines, dedicated, stats);
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);
}

void GlRenderer::Impl::DrawBlended(const RenderFrame& f, const FrameView& view, bool dedicated) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Shadows lie on the surfaces they darken.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f, -2.0f);
    sprites.DrawShadows(f.list, view, stats);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    meshes.Draw(f.list, view, MeshPass::Kind::translucent, dedicated, stats);
    glDisable(GL_CULL_FACE);
    sprites.DrawParticles(f.list, view, stats);
}

std::vector<unsigned char> GlRenderer::ReadPixels(int width, int height) const {
    const auto w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    std::vector<unsigned char> pixels(w * h * 4), rgb(w * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows run bottom to top.
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x)
            for (size_t c = 0; c < 3; ++c)
                rgb[(y * w + x) * 3 + c] = pixels[((h - 1 - y) * w + x) * 4 + c];
    return rgb;
}

bool GlRenderer::SavePng(const std::string& path, int width, int height) const {
    const std::vector<unsigned char> rgb = ReadPixels(width, height);
    // Made in memory and written with every error checked: stb's own file writing does not
    // look at what closing the file says (a full disk).
    std::string png;
    const auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
    };
    return stbi_write_png_to_func(append, &png, width, height, 3, rgb.data(), width * 3) != 0 &&
           WriteWholeFile(path, png).empty();
}

GlRenderer::LinkedPrograms GlRenderer::Linked() const {
    return {impl_->programs.Loaded(), impl_->programs.Compiled()};
}

GlRenderer::Stats GlRenderer::LastStats() const {
    return impl_->stats;
}

}  // namespace hw
