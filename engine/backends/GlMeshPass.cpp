#include "engine/backends/GlMeshPass.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/backends/GlShaders.h"
#include "engine/render/ProceduralMesh.h"

namespace hw {

namespace {

constexpr float kDotPixels = 4;          // smaller objects are drawn as shaded dots
constexpr float kOutlinePixels = 8;      // outlines of smaller objects are not drawn
constexpr float kSmallestPixels = 0.7f;  // smaller objects are not drawn
constexpr float kThinPixels = 0.5f;      // nor round parts thinner than this (a far nest's band)

bool Round(int shape) {
    return shape != static_cast<int>(MeshShape::box) && shape != static_cast<int>(MeshShape::plane);
}

// Widens [lo, hi] (on the screen, -1..1) by the outline of an ellipsoid or flat ellipse: the
// shape-space ball around `centre` with squared radii `r2` along the shape's axes (a radius of 0
// makes it flat; all three, a point), seen through `toClip`, which maps the shape's space to clip
// space. A plane x = k w touches it where p C p = 0 for the quadric's dual C in clip space. False
// if the ellipsoid is not wholly in front of the camera.
bool AddOutlineBounds(const Mat4& toClip, Vec3 centre, Vec3 r2, Vec2& lo, Vec2& hi) {
    const Mat4 m = toClip * glm::translate(Mat4(1.0f), centre);
    const Vec4 w = glm::row(m, 3);
    auto dual = [&](const Vec4& a, const Vec4& b) {
        return a.x * b.x * r2.x + a.y * b.y * r2.y + a.z * b.z * r2.z - a.w * b.w;
    };
    const float c33 = dual(w, w);
    if (c33 >= 0) return false;  // the camera's plane cuts it
    for (int axis = 0; axis < 2; ++axis) {
        const Vec4 a = glm::row(m, axis);
        const float c00 = dual(a, a), c03 = dual(a, w);
        const float disc = c03 * c03 - c00 * c33;
        if (disc < 0) return false;
        const float root = std::sqrt(disc);
        const float k0 = (c03 + root) / c33, k1 = (c03 - root) / c33;
        lo[axis] = std::min({lo[axis], k0, k1});
        hi[axis] = std::max({hi[axis], k0, k1});
    }
    return true;
}

// The outline of a round shape in its own space: the balls and discs it is made of.
bool ShapeOutline(int shape, const Mat4& toClip, Vec2& lo, Vec2& hi) {
    const Vec3 ball(0.25f), disc(0.25f, 0, 0.25f), point(0);
    if (shape == static_cast<int>(MeshShape::sphere))
        return AddOutlineBounds(toClip, Vec3(0), ball, lo, hi);
    if (shape == static_cast<int>(MeshShape::capsule))
        return AddOutlineBounds(toClip, Vec3(0, 0.5f, 0), ball, lo, hi) &&
               AddOutlineBounds(toClip, Vec3(0, -0.5f, 0), ball, lo, hi);
    const Vec3 top = Vec3(0, 0.5f, 0);
    return AddOutlineBounds(toClip, -top, disc, lo, hi) &&
           AddOutlineBounds(toClip, top, shape == static_cast<int>(MeshShape::cone) ? point : disc,
                            lo, hi);
}

// The screen rectangle of the box around a round shape, and the nearest depth of its corners;
// false, with the whole screen in front of the near plane, if the box reaches behind it.
bool BoxOnScreen(int shape, const Mat4& toClip, Vec2& lo, Vec2& hi, float& nearest) {
    const float half = shape == static_cast<int>(MeshShape::capsule) ? 1.0f : 0.5f;
    lo = Vec2(1);
    hi = Vec2(-1);
    nearest = 1;
    for (int i = 0; i < 8; ++i) {
        const Vec4 c = toClip * Vec4((i & 1) ? 0.5f : -0.5f, (i & 2) ? half : -half,
                                     (i & 4) ? 0.5f : -0.5f, 1);
        if (c.w <= 1e-6f || c.z < -c.w) {
            lo = Vec2(-1);
            hi = Vec2(1);
            nearest = -0.999f;
            return false;
        }
        const Vec3 ndc = Vec3(c) / c.w;
        lo = glm::min(lo, Vec2(ndc));
        hi = glm::max(hi, Vec2(ndc));
        nearest = std::min(nearest, ndc.z);
    }
    return true;
}

}  // namespace

MeshPass::~MeshPass() {
    for (GpuMesh& m : meshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteBuffers(1, &m.instances);
        glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteBuffers(1, &shapeVbo_);
    glDeleteVertexArrays(1, &shapeVao_);
    glDeleteBuffers(1, &dotVbo_);
    glDeleteVertexArrays(1, &dotVao_);
}

void MeshPass::Init(bool es, gl::QuadIndices& quads, gl::ProgramCache& programs) {
    quads_ = &quads;
    std::vector<gl::ProgramSource> sources = Sources(es);
    meshProgram_.Assign(std::move(sources[0]), programs);
    dotProgram_.Assign(std::move(sources[1]), programs);
    size_t next = 2;
    for (int s = 0; s < kMeshShapeCount; ++s)
        if (Round(s)) shapePrograms_[s].Assign(std::move(sources[next++]), programs);
    anyShapeProgram_.Assign(std::move(sources[next]), programs);
    MakeDots(es);
    Upload(meshes_[static_cast<int>(MeshShape::box)], MakeBox());
    Upload(meshes_[static_cast<int>(MeshShape::plane)], MakePlane());
    MakeShapeRects(quads);
}

std::vector<gl::ProgramSource> MeshPass::Sources(bool es) {
    std::vector<gl::ProgramSource> sources{
        gl::Assemble("mesh", es, shaders::kMeshVertex, shaders::kMeshFragment),
        gl::Assemble("dot", es, shaders::kDotVertex, shaders::kDotFragment)};
    for (int s = 0; s < kMeshShapeCount; ++s)
        if (Round(s))
            sources.push_back(gl::Assemble("shape " + std::to_string(s), es, shaders::kShapeVertex,
                                           shaders::kShapeFragment,
                                           "#define SHAPE " + std::to_string(s) + "\n"));
    sources.push_back(gl::Assemble("shape any", es, shaders::kShapeVertex, shaders::kShapeFragment,
                                   "#define SHAPE 0\n"));
    return sources;
}

void MeshPass::MakeDots(bool es) {
    gl::MakeVertexArray(dotVao_, dotVbo_);
    gl::FloatAttribute(0, 4, sizeof(Dot), offsetof(Dot, a));
    gl::FloatAttribute(1, 4, sizeof(Dot), offsetof(Dot, b));
    if (!es) glEnable(GL_PROGRAM_POINT_SIZE);
}

void MeshPass::MakeShapeRects(gl::QuadIndices& quads) {
    gl::MakeVertexArray(shapeVao_, shapeVbo_);
    const size_t offsets[] = {offsetof(ShapeVertex, world), offsetof(ShapeVertex, local),
                              offsetof(ShapeVertex, eye),   offsetof(ShapeVertex, color),
                              offsetof(ShapeVertex, axisX), offsetof(ShapeVertex, axisY),
                              offsetof(ShapeVertex, axisZ)};
    for (GLuint i = 0; i < 7; ++i)
        gl::FloatAttribute(i, i == 3 ? 4 : 3, sizeof(ShapeVertex), offsets[i]);
    quads.Attach();
}

void MeshPass::Upload(GpuMesh& gpu, const MeshData& data) {
    gl::MakeVertexArray(gpu.vao, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
                 data.vertices.data(), GL_STATIC_DRAW);
    gl::FloatAttribute(0, 3, 6 * sizeof(float), 0);
    gl::FloatAttribute(1, 3, 6 * sizeof(float), 3 * sizeof(float));
    glGenBuffers(1, &gpu.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    gpu.indexCount = static_cast<GLsizei>(data.indices.size());
    glGenBuffers(1, &gpu.instances);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.instances);
    for (GLuint i = 0; i < 5; ++i) {
        gl::FloatAttribute(2 + i, 4, sizeof(Instance), i * sizeof(Vec4));
        glVertexAttribDivisor(2 + i, 1);
    }
    glBindVertexArray(0);
}

void MeshPass::Draw(const DrawList& list, const FrameView& view, Kind kind, bool eachShape,
                    GlRenderer::Stats& stats) {
    Gather(list, view, kind);
    Sort(view.camera.position, kind);
    for (int s : kDrawOrder) {
        if (batches_[s].empty()) continue;
        const GLuint program = UseProgram(s, list, view, kind, eachShape);
        if (!program) continue;
        ++stats.drawCalls;
        if (kind != Kind::outlines) stats.instances += batches_[s].size();
        if (Round(s))
            DrawShapes(s, program, view);
        else
            DrawInstanced(s);
    }
    if (kind == Kind::opaque) DrawDots(view, stats);
}

void MeshPass::Gather(const DrawList& list, const FrameView& view, Kind kind) {
    for (auto& b : batches_) b.clear();
    dots_.clear();
    for (int s = 0; s < kMeshShapeCount; ++s) {
        if (kind == Kind::outlines)
            for (const OutlineInstance& o : list.outlines[s])
                Consider(s, o.model, o.color, o.width, view, kind);
        else
            for (const MeshInstance& i : list.meshes[s])
                Consider(s, i.model, i.color, 0, view, kind);
    }
}

void MeshPass::Consider(int shape, const Mat4& model, Vec4 color, float grown,
                        const FrameView& view, Kind kind) {
    const bool outlines = kind == Kind::outlines;
    if (!outlines && (color.a < 0.999f) != (kind == Kind::translucent)) return;
    const Vec3 centre(model[3]);
    const float lengths[3] = {glm::dot(Vec3(model[0]), Vec3(model[0])),
                              glm::dot(Vec3(model[1]), Vec3(model[1])),
                              glm::dot(Vec3(model[2]), Vec3(model[2]))};
    const float radius = 0.5f * std::sqrt(lengths[0] + lengths[1] + lengths[2]);
    if (view.frustum.Outside(centre, radius)) return;
    const float distance = std::max(glm::distance(centre, view.camera.position), 1e-3f);
    const float pixels = radius / distance * view.focal;
    if (outlines && pixels < kOutlinePixels) return;
    if (pixels < kSmallestPixels) return;
    // The thin round parts of a far object (the band round a nest, farther off the nest too)
    // would show a line a pixel thick at most: they are left out, with their outlines.
    const float thinnest =
        -grown + 0.5f * std::sqrt(std::min({lengths[0], lengths[1], lengths[2]}));
    if (Round(shape) && thinnest / distance * view.focal < kThinPixels) return;
    // An object a few pixels across looks the same as a dot, at a fraction of the cost.
    if (pixels < kDotPixels && shape != static_cast<int>(MeshShape::plane)) {
        if (kind == Kind::opaque) dots_.push_back({Vec4(centre, radius * 0.6f), color});
        return;
    }
    batches_[shape].push_back({model[0], model[1], model[2], model[3], color});
}

namespace {

// A wide flat box, a piece of the ground (a track tile, the grass under it, a field): its height
// is under a quarter of its width and of its depth.
bool Flat(const MeshPass::Instance& i) {
    const float x = glm::dot(Vec3(i.m0), Vec3(i.m0)), y = glm::dot(Vec3(i.m1), Vec3(i.m1)),
                z = glm::dot(Vec3(i.m2), Vec3(i.m2));
    return 16 * y < std::min(x, z);
}

// The height of a box's top in the world.
float Top(const MeshPass::Instance& i) {
    return i.m3.y + 0.5f * (std::abs(i.m0.y) + std::abs(i.m1.y) + std::abs(i.m2.y));
}

}  // namespace

// Solid meshes front to back, so that hidden fragments fail the depth test before they are
// shaded; see-through ones back to front, so that they blend over what lies behind them. The
// ground's wide flat boxes go after the other solid boxes, highest top first, whatever their
// distance: they lie under everything else, and a higher piece (the track) covers a lower one
// (the grass around it), so each pixel of the ground is shaded about once, where by the distance
// of their centres the far tiles of the track would be shaded over the grass. Solid round shapes
// are not sorted: they write their own depth, so every pixel of theirs is shaded whatever the
// order.
void MeshPass::Sort(Vec3 eye, Kind kind) {
    const bool backToFront = kind == Kind::translucent;
    for (int s = 0; s < kMeshShapeCount; ++s) {
        if (Round(s) && !backToFront) continue;
        auto& b = batches_[s];
        const auto nearer = [eye, backToFront](const Instance& x, const Instance& y) {
            const Vec3 dx = Vec3(x.m3) - eye, dy = Vec3(y.m3) - eye;
            return (glm::dot(dx, dx) < glm::dot(dy, dy)) != backToFront;
        };
        if (kind != Kind::opaque || s != static_cast<int>(MeshShape::box)) {
            std::sort(b.begin(), b.end(), nearer);
            continue;
        }
        const auto ground =
            std::partition(b.begin(), b.end(), [](const Instance& i) { return !Flat(i); });
        std::sort(b.begin(), ground, nearer);
        std::sort(ground, b.end(), [&nearer](const Instance& x, const Instance& y) {
            const float tx = Top(x), ty = Top(y);
            return tx != ty ? tx > ty : nearer(x, y);
        });
    }
}

GLuint MeshPass::UseProgram(int shape, const DrawList& list, const FrameView& view, Kind kind,
                            bool eachShape) {
    gl::Program& chosen = !Round(shape) ? meshProgram_
                          : eachShape   ? shapePrograms_[shape]
                                        : anyShapeProgram_;
    const GLuint program = chosen.Use();
    if (!program) return 0;
    if (&chosen == &anyShapeProgram_) gl::SetUniform(program, "uShape", shape);
    gl::SetUniform(program, "uViewProj", view.viewProj);
    gl::SetUniform(program, "uLightDir", list.lightDirection);
    gl::SetUniform(program, "uCamera", view.camera.position);
    gl::SetUniform(program, "uFog", Vec3(view.camera.background));
    gl::SetUniform(program, "uUnlit", kind == Kind::outlines ? 1.0f : 0.0f);
    return program;
}

void MeshPass::DrawInstanced(int shape) {
    const auto& data = batches_[shape];
    const GpuMesh& gpu = meshes_[shape];
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.instances);
    gl::Stream(GL_ARRAY_BUFFER, data);
    glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(data.size()));
}

void MeshPass::DrawShapes(int shape, GLuint program, const FrameView& view) {
    const Vec3 eye = view.camera.position;
    gl::SetUniform(program, "uCameraClip", view.viewProj * Vec4(eye, 1));
    const Mat4 inverseViewProj = glm::inverse(view.viewProj);
    shapeVertices_.clear();
    for (const Instance& inst : batches_[shape]) AddShapeRect(shape, inst, view, inverseViewProj);
    const size_t quads = shapeVertices_.size() / 4;
    if (quads == 0) return;
    glBindVertexArray(shapeVao_);
    quads_->Reserve(quads);
    glBindBuffer(GL_ARRAY_BUFFER, shapeVbo_);
    gl::Stream(GL_ARRAY_BUFFER, shapeVertices_);
    // Rectangles face either way; the depth each pixel writes is the shape's own.
    const GLboolean culling = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_CULL_FACE);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(6 * quads), GL_UNSIGNED_INT, nullptr);
    if (culling) glEnable(GL_CULL_FACE);
}

// The rectangle on the screen that holds a round shape: that of its outline, within that of the
// box around it. Its corners are given in the world on a plane facing the camera in front of the
// box, and in the shape's own space. A box that reaches behind the near plane takes the whole
// screen.
void MeshPass::AddShapeRect(int shape, const Instance& inst, const FrameView& view,
                            const Mat4& inverseViewProj) {
    const Mat4 model(inst.m0, inst.m1, inst.m2, inst.m3);
    const Mat4 toClip = view.viewProj * model;
    Vec2 lo, hi, outlineLo(1), outlineHi(-1);
    float nearest = 1;
    if (BoxOnScreen(shape, toClip, lo, hi, nearest) &&
        ShapeOutline(shape, toClip, outlineLo, outlineHi)) {
        // A pixel more all round, so that rounding leaves no pixel of the shape out.
        const Vec2 pixel = 2.0f / view.viewport;
        lo = glm::max(lo, outlineLo - pixel);
        hi = glm::min(hi, outlineHi + pixel);
    }
    lo = glm::max(lo, Vec2(-1));
    hi = glm::min(hi, Vec2(1));
    if (lo.x >= hi.x || lo.y >= hi.y) return;
    const Mat4 toLocal = glm::inverse(model);
    ShapeVertex v;
    v.eye = Vec3(toLocal * Vec4(view.camera.position, 1));
    v.color = inst.color;
    v.axisX = Vec3(inst.m0);
    v.axisY = Vec3(inst.m1);
    v.axisZ = Vec3(inst.m2);
    for (const Vec2 corner : {lo, Vec2(hi.x, lo.y), hi, Vec2(lo.x, hi.y)}) {
        const Vec4 w = inverseViewProj * Vec4(corner, nearest, 1);
        v.world = Vec3(w) / w.w;
        v.local = Vec3(toLocal * Vec4(v.world, 1));
        shapeVertices_.push_back(v);
    }
}

void MeshPass::DrawDots(const FrameView& view, GlRenderer::Stats& stats) {
    if (dots_.empty()) return;
    const GLuint program = dotProgram_.Use();
    if (!program) return;
    gl::SetUniform(program, "uViewProj", view.viewProj);
    gl::SetUniform(program, "uFocal", view.focal);
    gl::SetUniform(program, "uFog", Vec3(view.camera.background));
    gl::SetUniform(program, "uFogAmount", 0.3f);
    glBindVertexArray(dotVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dotVbo_);
    gl::Stream(GL_ARRAY_BUFFER, dots_);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(dots_.size()));
    ++stats.drawCalls;
    stats.instances += dots_.size();
}

}  // namespace hw
