// The scene's soft sprites, drawn blended over the solid meshes: blob shadows lying on the
// surfaces below objects, and particles facing the camera. Each is a quad of four corners with
// two vec4s of its data, all of a kind in one call.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "engine/backends/GlCommon.h"
#include "engine/backends/GlFrame.h"
#include "engine/backends/GlRenderer.h"

namespace hw {

class SpritePass {
  public:
    SpritePass() = default;
    ~SpritePass();
    SpritePass(const SpritePass&) = delete;
    SpritePass& operator=(const SpritePass&) = delete;

    // The pass's programs, assembled (no GL context needed).
    static std::vector<gl::ProgramSource> Sources(bool es);
    // Makes the vertex array; the quads use `quads`, and `programs` links the programs the first
    // time each draws.
    void Init(bool es, gl::QuadIndices& quads, gl::ProgramCache& programs);
    // The shadows large enough to see and in view.
    void DrawShadows(const DrawList& list, const FrameView& view, GlRenderer::Stats& stats);
    void DrawParticles(const DrawList& list, const FrameView& view, GlRenderer::Stats& stats);

  private:
    struct Quad {
        Vec4 a;
        Vec4 b;
    };
    // A corner (-1..1 on both axes) of a quad, with the quad's data.
    struct Vertex {
        Vec2 corner;
        Vec4 a;
        Vec4 b;
    };

    // `twoFloats`: the program reads only two floats of the second vec4.
    void Draw(bool twoFloats, GlRenderer::Stats& stats);

    gl::Program shadowProgram_, particleProgram_;
    GLuint vao_ = 0, vbo_ = 0;
    gl::QuadIndices* quadIndices_ = nullptr;
    std::vector<Quad> quads_;
    std::vector<Vertex> vertices_;
};

}  // namespace hw
