/*
 * Draws the blob shadows and the particles, one call for each kind. DrawShadows and DrawParticles
 * both rebuild the shared quads_ list and set their program's uniforms, then hand over to Draw,
 * which expands the list to corners and streams them into the single vertex buffer. Init has to
 * come first, since it makes that buffer and gives both programs their sources.
 */
#include "engine/backends/GlSpritePass.h"

#include <algorithm>

#include "engine/backends/GlShaders.h"

namespace hw {

namespace {

constexpr float kShadowPixels = 2.5f;  // smaller shadows are not drawn

}  // namespace

SpritePass::~SpritePass() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

std::vector<gl::ProgramSource> SpritePass::Sources(bool es) {
    return {gl::Assemble("shadow", es, shaders::kShadowVertex, shaders::kShadowFragment),
            gl::Assemble("particle", es, shaders::kParticleVertex, shaders::kParticleFragment)};
}

void SpritePass::Init(bool es, gl::QuadIndices& quads, gl::ProgramCache& programs) {
    quadIndices_ = &quads;
    std::vector<gl::ProgramSource> sources = Sources(es);
    shadowProgram_.Assign(std::move(sources[0]), programs);
    particleProgram_.Assign(std::move(sources[1]), programs);
    gl::MakeVertexArray(vao_, vbo_);
    gl::FloatAttribute(0, 2, sizeof(Vertex), offsetof(Vertex, corner));
    gl::FloatAttribute(1, 4, sizeof(Vertex), offsetof(Vertex, a));
    gl::FloatAttribute(2, 4, sizeof(Vertex), offsetof(Vertex, b));
    quads.Attach();
}

void SpritePass::DrawShadows(const DrawList& list, const FrameView& view,
                             GlRenderer::Stats& stats) {
    quads_.clear();
    for (const ShadowBlob& s : list.shadows) {
        // The floor keeps the division below finite when the camera sits on the shadow's centre.
        const float distance = std::max(glm::distance(s.center, view.camera.position), 1e-3f);
        const float radius = std::max(s.radius.x, s.radius.y);
        // The radius as it appears on screen: with a focal of 800, a radius of 0.5 covers 4 at
        // distance 100 and is drawn, but 2 at distance 200 and is dropped.
        if (radius / distance * view.focal < kShadowPixels ||
            view.frustum.Outside(s.center, radius))
            continue;
        quads_.push_back({Vec4(s.center, s.radius.x), Vec4(s.strength, s.radius.y, 0, 0)});
    }
    if (quads_.empty()) return;
    const GLuint program = shadowProgram_.Use();
    if (!program) return;
    gl::SetUniform(program, "uViewProj", view.viewProj);
    Draw(true, stats);
}

void SpritePass::DrawParticles(const DrawList& list, const FrameView& view,
                               GlRenderer::Stats& stats) {
    quads_.clear();
    for (const ParticleSprite& p : list.particles)
        quads_.push_back({Vec4(p.position, p.size), p.color});
    if (quads_.empty()) return;
    const GLuint program = particleProgram_.Use();
    if (!program) return;
    gl::SetUniform(program, "uViewProj", view.viewProj);
    const Mat4& v = view.camera.view;
    // The rows of the view's rotation are the camera's right and up in the world; glm indexes the
    // column first, so a row is gathered across three columns.
    gl::SetUniform(program, "uRight", Vec3(v[0][0], v[1][0], v[2][0]));
    gl::SetUniform(program, "uUp", Vec3(v[0][1], v[1][1], v[2][1]));
    Draw(false, stats);
}

void SpritePass::Draw(bool twoFloats, GlRenderer::Stats& stats) {
    vertices_.clear();
    for (const Quad& q : quads_)
        for (const Vec2 corner : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)})
            vertices_.push_back({corner, q.a, q.b});
    glBindVertexArray(vao_);
    quadIndices_->Reserve(quads_.size());
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::Stream(GL_ARRAY_BUFFER, vertices_);
    // Both kinds share this vertex array, so the last draw may have left the other size here. The
    // call also records the buffer bound at the time, so vbo_ must be bound before it.
    glVertexAttribPointer(2, twoFloats ? 2 : 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, b)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(6 * quads_.size()), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
}

}  // namespace hw
