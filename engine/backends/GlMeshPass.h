// The scene's meshes, in one call per shape: boxes and planes instanced from their vertex
// buffers, round shapes ray-cast exactly in the screen rectangle that holds them, objects a few
// pixels across as shaded dots, out-of-view and too small ones left out. Drawn three times a
// frame: the solid meshes, their outlines, and the see-through ones.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <string>
#include <vector>

#include "engine/backends/GlCommon.h"
#include "engine/backends/GlFrame.h"
#include "engine/backends/GlRenderer.h"

namespace hw {

struct MeshData;

class MeshPass {
  public:
    enum class Kind { opaque, outlines, translucent };

    // The shapes in drawing order: boxes and planes, which make the ground and take much of the
    // screen, after the objects standing on them, so that most of their hidden pixels fail the
    // depth test.
    static constexpr std::array<int, kMeshShapeCount> kDrawOrder = {
        static_cast<int>(MeshShape::sphere),   static_cast<int>(MeshShape::capsule),
        static_cast<int>(MeshShape::cylinder), static_cast<int>(MeshShape::cone),
        static_cast<int>(MeshShape::box),      static_cast<int>(MeshShape::plane)};

    MeshPass() = default;
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    // The pass's programs, assembled (no GL context needed).
    static std::vector<gl::ProgramSource> Sources(bool es);
    // Builds the meshes; the round shapes' rectangles use `quads`, and `programs` links the
    // programs the first time each draws.
    void Init(bool es, gl::QuadIndices& quads, gl::ProgramCache& programs);
    // Draws the meshes of `list` that `kind` takes, in the GL state the caller set for it: with
    // `eachShape`, each round shape with its own program, else all with the one that casts any
    // round shape (one program and one drawing state for the driver to build instead of one per
    // shape, as the first frames need), which draws the same picture.
    void Draw(const DrawList& list, const FrameView& view, Kind kind, bool eachShape,
              GlRenderer::Stats& stats);
    // Once every round shape has its own program: gives back the memory the driver keeps for the
    // one that casts any round shape.
    void ReleaseAnyShapeProgram() { anyShapeProgram_.Release(); }

    // Per-instance data: the model matrix columns and the colour.
    struct Instance {
        Vec4 m0, m1, m2, m3, color;
    };

  private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0, instances = 0;
        GLsizei indexCount = 0;
    };
    // A corner of the rectangle on the screen that a round shape is ray-cast in.
    struct ShapeVertex {
        Vec3 world, local, eye;
        Vec4 color;
        Vec3 axisX, axisY, axisZ;
    };
    // A dot: centre and radius, colour.
    struct Dot {
        Vec4 a, b;
    };

    void MakeDots(bool es);
    void MakeShapeRects(gl::QuadIndices& quads);
    static void Upload(GpuMesh& gpu, const MeshData& data);

    void Gather(const DrawList& list, const FrameView& view, Kind kind);
    // Files one mesh (or outline shell `grown` wider on each side) in its shape's batch, as a
    // dot, or nowhere.
    void Consider(int shape, const Mat4& model, Vec4 color, float grown, const FrameView& view,
                  Kind kind);
    void Sort(Vec3 eye, Kind kind);
    // The shape's program in use with the frame's uniforms set; 0 if it does not link.
    GLuint UseProgram(int shape, const DrawList& list, const FrameView& view, Kind kind,
                      bool eachShape);
    void DrawInstanced(int shape);
    void DrawShapes(int shape, GLuint program, const FrameView& view);
    void AddShapeRect(int shape, const Instance& inst, const FrameView& view,
                      const Mat4& inverseViewProj);
    void DrawDots(const FrameView& view, GlRenderer::Stats& stats);

    gl::Program meshProgram_, dotProgram_;
    std::array<gl::Program, kMeshShapeCount> shapePrograms_;  // the round shapes' ray casting
    gl::Program anyShapeProgram_;                             // and that of any round shape
    std::array<GpuMesh, kMeshShapeCount> meshes_{};           // the box and the plane
    GLuint shapeVao_ = 0, shapeVbo_ = 0;
    GLuint dotVao_ = 0, dotVbo_ = 0;
    gl::QuadIndices* quads_ = nullptr;
    std::array<std::vector<Instance>, kMeshShapeCount> batches_;
    std::vector<ShapeVertex> shapeVertices_;
    std::vector<Dot> dots_;
};

}  // namespace hw
