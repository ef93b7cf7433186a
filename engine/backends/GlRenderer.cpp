#include "engine/backends/GlRenderer.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/backends/GlShaders.h"
#include "engine/backends/SceneCamera.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/ViewFrustum.h"
#include "engine/ui/UiDrawList.h"

namespace hw {

namespace {

constexpr float kDotPixels = 4;          // smaller objects are drawn as shaded dots
constexpr float kOutlinePixels = 8;      // outlines of smaller objects are not drawn
constexpr float kSmallestPixels = 0.7f;  // smaller objects are not drawn
constexpr float kThinPixels = 0.5f;      // nor round parts thinner than this (a far nest's band)
constexpr float kShadowPixels = 2.5f;    // nor are smaller shadows
// Shapes in drawing order: boxes and planes, which make the ground and take much of the screen,
// after the objects standing on them, so that most of their hidden pixels fail the depth test.
constexpr int kDrawOrder[kMeshShapeCount] = {
    static_cast<int>(MeshShape::sphere),   static_cast<int>(MeshShape::capsule),
    static_cast<int>(MeshShape::cylinder), static_cast<int>(MeshShape::cone),
    static_cast<int>(MeshShape::box),      static_cast<int>(MeshShape::plane)};
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasHeight = 512;
constexpr float kBakeSize = 64.0f;

// The version line, `defines`, the shared lighting and `body`: one shader's whole source.
std::string Assemble(bool es, const std::string& defines, const char* body) {
    const char* header = es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    return header + defines + shaders::kShade + body;
}

GLuint Compile(GLenum type, const std::string& source, std::string& error) {
    const char* text = source.c_str();
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint Link(const GlRenderer::ProgramSource& source, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, source.vertex, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, source.fragment, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("program: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

bool Round(int shape) {
    return shape != static_cast<int>(MeshShape::box) && shape != static_cast<int>(MeshShape::plane);
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0, instances = 0;
    GLsizei indexCount = 0;
};

// Per-instance data of a mesh: the model matrix columns and the colour.
struct MeshInstanceData {
    Vec4 m0, m1, m2, m3, color;
};

// A corner of the rectangle on the screen that a round shape is ray-cast in.
struct ShapeVertex {
    Vec3 world, local, eye;
    Vec4 color;
    Vec3 axisX, axisY, axisZ;
};

struct QuadInstanceData {
    Vec4 a;
    Vec4 b;
};

// A corner (-1..1 on both axes) of a shadow's or a particle's quad, with the quad's data.
struct QuadVertex {
    Vec2 corner;
    Vec4 a;
    Vec4 b;
};

struct UiVertex {
    float x, y, u, v;
    Vec4 color;
    Vec4 params;
};

}  // namespace

struct GlRenderer::Impl {
    GLuint meshProgram = 0, shadowProgram = 0, particleProgram = 0, uiProgram = 0;
    std::array<GLuint, kMeshShapeCount> shapePrograms{};  // the round shapes' ray casting
    std::array<GpuMesh, kMeshShapeCount> meshes{};        // the box and the plane
    GLuint shapeVao = 0, shapeVbo = 0;
    std::vector<ShapeVertex> shapeVertices;
    Vec2 viewport{1, 1};  // of the frame being drawn, pixels
    GLuint quadVao = 0, quadVbo = 0;
    GLuint quadIbo = 0;       // two triangles a quad, for every quad drawn, shared by all quads
    size_t quadCapacity = 0;  // quads the index buffer holds
    std::vector<QuadVertex> quadVertices;
    GLuint uiVao = 0, uiVbo = 0;
    GLuint fontTexture = 0;
    std::vector<stbtt_bakedchar> glyphs = std::vector<stbtt_bakedchar>(96);
    float ascent = 0, descent = 0;  // at the baked size, pixels
    bool fontReady = false;

    // What a frame draws, gathered from the world; two, so that one can be gathered while the
    // other is drawn.
    struct Frame {
        DrawList list;
        std::vector<UiItem> ui;
        CameraView camera;
        int width = 0, height = 0;
        Vec2 screen{0, 0};
    };
    std::array<Frame, 2> frames;
    const DrawList* list = nullptr;  // of the frame being drawn
    std::array<std::vector<MeshInstanceData>, kMeshShapeCount> batches;
    std::vector<QuadInstanceData> quads;
    std::vector<QuadInstanceData> dots;
    GLuint dotProgram = 0, dotVao = 0, dotVbo = 0;
    std::vector<UiVertex> uiVertices;
    Stats stats;
    // Frames that use every program in every state the renderer draws with, drawn one a frame
    // after the first, so that the driver builds what it needs for each before a scene first
    // shows it (a software renderer compiles per program and state, tens of milliseconds each).
    std::vector<Frame> warmUp;
    size_t warmedPieces = 0;
    uint64_t framesSubmitted = 0;

    void Upload(GpuMesh& gpu, const MeshData& data);
    void AddShapeRect(int shape, const MeshInstanceData& inst, const Mat4& viewProj,
                      const Mat4& inverseViewProj, Vec3 eye);
    void DrawShapeRects();
    void IndexQuads(size_t quads);
    enum class Pass { opaque, outlines, translucent };
    void DrawMeshes(const Mat4& viewProj, const CameraView& camera, float focalPixels, Pass pass);
    void DrawQuads(const std::vector<QuadInstanceData>& data, bool oneFloat);
    void AddUiQuad(const UiItem& item);
    void AddUiText(const UiItem& item);
    void PushQuad(Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Vec4 color, Vec4 params, float angle,
                  Vec2 pivot);
    bool LoadFont(const std::string& font, std::string& error);
    // Every program Init links, with the member that keeps it.
    std::vector<std::pair<ProgramSource, GLuint*>> Programs(bool es);
    void MakeWarmUp();
    void DrawFrame(const Frame& f);
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
    Impl& r = *impl_;
    for (GpuMesh& m : r.meshes) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteBuffers(1, &m.instances);
        glDeleteVertexArrays(1, &m.vao);
    }
    for (GLuint p : r.shapePrograms)
        if (p) glDeleteProgram(p);
    glDeleteBuffers(1, &r.shapeVbo);
    glDeleteVertexArrays(1, &r.shapeVao);
    glDeleteBuffers(1, &r.quadVbo);
    glDeleteBuffers(1, &r.quadIbo);
    glDeleteVertexArrays(1, &r.quadVao);
    glDeleteBuffers(1, &r.uiVbo);
    glDeleteBuffers(1, &r.dotVbo);
    glDeleteVertexArrays(1, &r.dotVao);
    glDeleteVertexArrays(1, &r.uiVao);
    glDeleteTextures(1, &r.fontTexture);
    for (GLuint p : {r.meshProgram, r.shadowProgram, r.particleProgram, r.uiProgram, r.dotProgram})
        if (p) glDeleteProgram(p);
}

void GlRenderer::Impl::Upload(GpuMesh& gpu, const MeshData& data) {
    glGenVertexArrays(1, &gpu.vao);
    glBindVertexArray(gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glGenBuffers(1, &gpu.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    gpu.indexCount = static_cast<GLsizei>(data.indices.size());
    glGenBuffers(1, &gpu.instances);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.instances);
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(2 + i);
        glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstanceData),
                              reinterpret_cast<void*>(i * sizeof(Vec4)));
        glVertexAttribDivisor(2 + i, 1);
    }
    glBindVertexArray(0);
}

bool GlRenderer::Impl::LoadFont(const std::string& font, std::string& error) {
    // A font file starts with a 12-byte table directory; stb reads it without looking first.
    if (font.size() < 12) {
        error = "no font to read";
        return false;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(font.data());
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0))) {
        error = "the font file is not a font";
        return false;
    }
    int a = 0, d = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &a, &d, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    ascent = static_cast<float>(a) * scale;
    descent = static_cast<float>(d) * scale;
    std::vector<unsigned char> bitmap(kAtlasWidth * kAtlasHeight);
    if (stbtt_BakeFontBitmap(data, 0, kBakeSize, bitmap.data(), kAtlasWidth, kAtlasHeight, 32, 96,
                             glyphs.data()) <= 0) {
        error = "font atlas too small";
        return false;
    }
    glGenTextures(1, &fontTexture);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasWidth, kAtlasHeight, 0, GL_RED, GL_UNSIGNED_BYTE,
                 bitmap.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    fontReady = true;
    return true;
}

std::vector<std::pair<GlRenderer::ProgramSource, GLuint*>> GlRenderer::Impl::Programs(bool es) {
    std::vector<std::pair<ProgramSource, GLuint*>> list;
    auto add = [&](std::string name, const char* vs, const char* fs, GLuint& slot,
                   const std::string& defines = "") {
        list.push_back(
            {{std::move(name), Assemble(es, defines, vs), Assemble(es, defines, fs)}, &slot});
    };
    add("mesh", shaders::kMeshVertex, shaders::kMeshFragment, meshProgram);
    add("shadow", shaders::kShadowVertex, shaders::kShadowFragment, shadowProgram);
    add("particle", shaders::kParticleVertex, shaders::kParticleFragment, particleProgram);
    add("ui", shaders::kUiVertex, shaders::kUiFragment, uiProgram);
    add("dot", shaders::kDotVertex, shaders::kDotFragment, dotProgram);
    for (int s = 0; s < kMeshShapeCount; ++s) {
        if (!Round(s)) continue;
        add("shape " + std::to_string(s), shaders::kShapeVertex, shaders::kShapeFragment,
            shapePrograms[s], "#define SHAPE " + std::to_string(s) + "\n");
    }
    return list;
}

std::vector<GlRenderer::ProgramSource> GlRenderer::ProgramSources(bool es) {
    Impl scratch;  // holds no GL object until Init
    std::vector<ProgramSource> sources;
    for (auto& [source, slot] : scratch.Programs(es)) sources.push_back(std::move(source));
    return sources;
}

bool GlRenderer::Init(bool es, const std::string& font, std::string& error) {
    Impl& r = *impl_;
    for (const auto& [source, slot] : r.Programs(es)) {
        *slot = Link(source, error);
        if (!*slot) {
            error = source.name + " " + error;
            return false;
        }
    }
    glGenVertexArrays(1, &r.dotVao);
    glBindVertexArray(r.dotVao);
    glGenBuffers(1, &r.dotVbo);
    glBindBuffer(GL_ARRAY_BUFFER, r.dotVbo);
    for (GLuint i = 0; i < 2; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(QuadInstanceData),
                              reinterpret_cast<void*>(i * sizeof(Vec4)));
    }
    if (!es) glEnable(GL_PROGRAM_POINT_SIZE);
    r.Upload(r.meshes[static_cast<int>(MeshShape::box)], MakeBox());
    r.Upload(r.meshes[static_cast<int>(MeshShape::plane)], MakePlane());
    glGenVertexArrays(1, &r.shapeVao);
    glBindVertexArray(r.shapeVao);
    glGenBuffers(1, &r.shapeVbo);
    glBindBuffer(GL_ARRAY_BUFFER, r.shapeVbo);
    const size_t offsets[] = {offsetof(ShapeVertex, world), offsetof(ShapeVertex, local),
                              offsetof(ShapeVertex, eye),   offsetof(ShapeVertex, color),
                              offsetof(ShapeVertex, axisX), offsetof(ShapeVertex, axisY),
                              offsetof(ShapeVertex, axisZ)};
    for (GLuint i = 0; i < 7; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, i == 3 ? 4 : 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex),
                              reinterpret_cast<void*>(offsets[i]));
    }
    glGenBuffers(1, &r.quadIbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.quadIbo);

    // Shadows and particles: quads of four corners each, with two vec4s of the quad's data.
    glGenVertexArrays(1, &r.quadVao);
    glBindVertexArray(r.quadVao);
    glGenBuffers(1, &r.quadVbo);
    glBindBuffer(GL_ARRAY_BUFFER, r.quadVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), nullptr);
    for (GLuint i = 0; i < 2; ++i) {
        glEnableVertexAttribArray(1 + i);
        glVertexAttribPointer(1 + i, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                              reinterpret_cast<void*>(offsetof(QuadVertex, a) + i * sizeof(Vec4)));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.quadIbo);

    glGenVertexArrays(1, &r.uiVao);
    glBindVertexArray(r.uiVao);
    glGenBuffers(1, &r.uiVbo);
    glBindBuffer(GL_ARRAY_BUFFER, r.uiVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, params)));
    glBindVertexArray(0);

    std::string fontError;
    if (!r.LoadFont(font, fontError)) std::fprintf(stderr, "hatchway: %s\n", fontError.c_str());
    if (!r.fontTexture) {
        // Texts cannot show, but the sampler still needs a texture.
        const unsigned char blank = 0;
        glGenTextures(1, &r.fontTexture);
        glBindTexture(GL_TEXTURE_2D, r.fontTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &blank);
    }
    r.MakeWarmUp();
    return true;
}

void GlRenderer::Impl::DrawMeshes(const Mat4& viewProj, const CameraView& camera, float focalPixels,
                                  Pass pass) {
    const bool outlines = pass == Pass::outlines;
    // Cull against the view frustum; objects a few pixels across become dots.
    const ViewFrustum view = ViewFrustum::FromViewProjection(viewProj);
    for (auto& b : batches) b.clear();
    dots.clear();
    const Vec3 eye = camera.position;
    // `grown`: how much wider than its mesh an outline shell is on each side.
    auto consider = [&](int shape, const Mat4& model, Vec4 color, float grown) {
        if (!outlines && (color.a < 0.999f) != (pass == Pass::translucent)) return;
        const Vec3 centre(model[3]);
        const float radius = 0.5f * std::sqrt(glm::dot(Vec3(model[0]), Vec3(model[0])) +
                                              glm::dot(Vec3(model[1]), Vec3(model[1])) +
                                              glm::dot(Vec3(model[2]), Vec3(model[2])));
        if (view.Outside(centre, radius)) return;
        const float distance = std::max(glm::distance(centre, eye), 1e-3f);
        const float pixels = radius / distance * focalPixels;
        if (outlines && pixels < kOutlinePixels) return;
        if (pixels < kSmallestPixels) return;
        // The thin round parts of a far object (the band round a nest, farther off the nest too)
        // would show a line a pixel thick at most: they are left out, with their outlines.
        const float thinnest =
            -grown + 0.5f * std::sqrt(std::min({glm::dot(Vec3(model[0]), Vec3(model[0])),
                                                glm::dot(Vec3(model[1]), Vec3(model[1])),
                                                glm::dot(Vec3(model[2]), Vec3(model[2]))}));
        if (Round(shape) && thinnest / distance * focalPixels < kThinPixels) return;
        // An object a few pixels across looks the same as a dot, at a fraction of the cost.
        if (pixels < kDotPixels && shape != static_cast<int>(MeshShape::plane)) {
            if (pass == Pass::opaque) dots.push_back({Vec4(centre, radius * 0.6f), color});
            return;
        }
        batches[shape].push_back({model[0], model[1], model[2], model[3], color});
    };
    for (int s = 0; s < kMeshShapeCount; ++s) {
        if (outlines)
            for (const OutlineInstance& o : list->outlines[s])
                consider(s, o.model, o.color, o.width);
        else
            for (const MeshInstance& i : list->meshes[s]) consider(s, i.model, i.color, 0);
    }
    // Solid meshes front to back, so that hidden fragments fail the depth test before they are
    // shaded; see-through ones back to front, so that they blend over what lies behind them.
    // Solid round shapes are not sorted: they write their own depth, so every pixel of theirs
    // is shaded whatever the order.
    const bool backToFront = pass == Pass::translucent;
    for (int s = 0; s < kMeshShapeCount; ++s) {
        if (Round(s) && !backToFront) continue;
        auto& b = batches[s];
        std::sort(b.begin(), b.end(),
                  [eye, backToFront](const MeshInstanceData& x, const MeshInstanceData& y) {
                      const Vec3 dx = Vec3(x.m3) - eye, dy = Vec3(y.m3) - eye;
                      return (glm::dot(dx, dx) < glm::dot(dy, dy)) != backToFront;
                  });
    }
    const Vec4 cameraClip = viewProj * Vec4(eye, 1);
    const Mat4 inverseViewProj = glm::inverse(viewProj);
    for (int s : kDrawOrder) {
        const auto& data = batches[s];
        if (data.empty()) continue;
        const GLuint program = Round(s) ? shapePrograms[s] : meshProgram;
        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE,
                           &viewProj[0][0]);
        glUniform3fv(glGetUniformLocation(program, "uLightDir"), 1, &list->lightDirection[0]);
        glUniform3fv(glGetUniformLocation(program, "uCamera"), 1, &eye[0]);
        glUniform3fv(glGetUniformLocation(program, "uFog"), 1, &camera.background[0]);
        glUniform1f(glGetUniformLocation(program, "uUnlit"), outlines ? 1.0f : 0.0f);
        ++stats.drawCalls;
        if (!outlines) stats.instances += data.size();
        if (Round(s)) {
            glUniform4fv(glGetUniformLocation(program, "uCameraClip"), 1, &cameraClip[0]);
            shapeVertices.clear();
            for (const MeshInstanceData& inst : data)
                AddShapeRect(s, inst, viewProj, inverseViewProj, eye);
            DrawShapeRects();
            continue;
        }
        const GpuMesh& gpu = meshes[s];
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.instances);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.size() * sizeof(MeshInstanceData)), data.data(),
                     GL_STREAM_DRAW);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(data.size()));
    }
    if (pass != Pass::opaque || dots.empty()) return;
    glUseProgram(dotProgram);
    glUniformMatrix4fv(glGetUniformLocation(dotProgram, "uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
    glUniform1f(glGetUniformLocation(dotProgram, "uFocal"), focalPixels);
    glUniform3fv(glGetUniformLocation(dotProgram, "uFog"), 1, &camera.background[0]);
    glUniform1f(glGetUniformLocation(dotProgram, "uFogAmount"), 0.3f);
    glBindVertexArray(dotVao);
    glBindBuffer(GL_ARRAY_BUFFER, dotVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dots.size() * sizeof(QuadInstanceData)),
                 dots.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(dots.size()));
    ++stats.drawCalls;
    stats.instances += dots.size();
}

// Widens [lo, hi] (on the screen, -1..1) by the outline of an ellipsoid or flat ellipse: the
// shape-space ball around `centre` with squared radii `r2` along the shape's axes (a radius of 0
// makes it flat; all three, a point), seen through `toClip`, which maps the shape's space to clip
// space. A plane x = k w touches it where p C p = 0 for the quadric's dual C in clip space. False
// if the ellipsoid is not wholly in front of the camera.
namespace {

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

}  // namespace

// The rectangle on the screen that holds a round shape: that of its outline (the balls and discs
// it is made of), within that of the box around it. Its corners are given in the world on a plane
// facing the camera in front of the box, and in the shape's own space. A box that reaches behind
// the near plane takes the whole screen.
void GlRenderer::Impl::AddShapeRect(int shape, const MeshInstanceData& inst, const Mat4& viewProj,
                                    const Mat4& inverseViewProj, Vec3 eye) {
    const Mat4 model(inst.m0, inst.m1, inst.m2, inst.m3);
    const Mat4 toClip = viewProj * model;
    const float half = shape == static_cast<int>(MeshShape::capsule) ? 1.0f : 0.5f;
    Vec2 lo(1), hi(-1);
    float nearest = 1;
    bool inFront = true;
    for (int i = 0; i < 8; ++i) {
        const Vec4 c = toClip * Vec4((i & 1) ? 0.5f : -0.5f, (i & 2) ? half : -half,
                                     (i & 4) ? 0.5f : -0.5f, 1);
        if (c.w <= 1e-6f || c.z < -c.w) {
            lo = Vec2(-1);
            hi = Vec2(1);
            nearest = -0.999f;
            inFront = false;
            break;
        }
        const Vec3 ndc = Vec3(c) / c.w;
        lo = glm::min(lo, Vec2(ndc));
        hi = glm::max(hi, Vec2(ndc));
        nearest = std::min(nearest, ndc.z);
    }
    if (inFront) {
        const Vec3 ball(0.25f), disc(0.25f, 0, 0.25f), point(0);
        Vec2 outlineLo(1), outlineHi(-1);
        bool ok = true;
        if (shape == static_cast<int>(MeshShape::sphere)) {
            ok = AddOutlineBounds(toClip, Vec3(0), ball, outlineLo, outlineHi);
        } else if (shape == static_cast<int>(MeshShape::capsule)) {
            ok = AddOutlineBounds(toClip, Vec3(0, 0.5f, 0), ball, outlineLo, outlineHi) &&
                 AddOutlineBounds(toClip, Vec3(0, -0.5f, 0), ball, outlineLo, outlineHi);
        } else {
            const Vec3 top = Vec3(0, 0.5f, 0);
            ok = AddOutlineBounds(toClip, -top, disc, outlineLo, outlineHi) &&
                 AddOutlineBounds(toClip, top,
                                  shape == static_cast<int>(MeshShape::cone) ? point : disc,
                                  outlineLo, outlineHi);
        }
        if (ok) {
            // A pixel more all round, so that rounding leaves no pixel of the shape out.
            const Vec2 pixel = 2.0f / viewport;
            lo = glm::max(lo, outlineLo - pixel);
            hi = glm::min(hi, outlineHi + pixel);
        }
    }
    lo = glm::max(lo, Vec2(-1));
    hi = glm::min(hi, Vec2(1));
    if (lo.x >= hi.x || lo.y >= hi.y) return;
    const Mat4 toLocal = glm::inverse(model);
    ShapeVertex v;
    v.eye = Vec3(toLocal * Vec4(eye, 1));
    v.color = inst.color;
    v.axisX = Vec3(inst.m0);
    v.axisY = Vec3(inst.m1);
    v.axisZ = Vec3(inst.m2);
    for (const Vec2 corner : {lo, Vec2(hi.x, lo.y), hi, Vec2(lo.x, hi.y)}) {
        const Vec4 w = inverseViewProj * Vec4(corner, nearest, 1);
        v.world = Vec3(w) / w.w;
        v.local = Vec3(toLocal * Vec4(v.world, 1));
        shapeVertices.push_back(v);
    }
}

void GlRenderer::Impl::DrawShapeRects() {
    const size_t quads = shapeVertices.size() / 4;
    if (quads == 0) return;
    glBindVertexArray(shapeVao);
    IndexQuads(quads);
    glBindBuffer(GL_ARRAY_BUFFER, shapeVbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(shapeVertices.size() * sizeof(ShapeVertex)),
                 shapeVertices.data(), GL_STREAM_DRAW);
    // Rectangles face either way; the depth each pixel writes is the shape's own.
    const GLboolean culling = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_CULL_FACE);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(6 * quads), GL_UNSIGNED_INT, nullptr);
    if (culling) glEnable(GL_CULL_FACE);
}

// Grows the shared index buffer to hold `quads` quads; a vertex array that uses it is bound.
// Quads are drawn as plain triangles, not instances: the software renderer pays for each instance.
void GlRenderer::Impl::IndexQuads(size_t quads) {
    if (quads <= quadCapacity) return;
    quadCapacity = std::max(quads, 2 * quadCapacity);
    std::vector<uint32_t> indices;
    indices.reserve(6 * quadCapacity);
    for (uint32_t q = 0; q < quadCapacity; ++q)
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(4 * q + k);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
}

void GlRenderer::Impl::DrawQuads(const std::vector<QuadInstanceData>& data, bool oneFloat) {
    if (data.empty()) return;
    quadVertices.clear();
    for (const QuadInstanceData& q : data)
        for (const Vec2 corner : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)})
            quadVertices.push_back({corner, q.a, q.b});
    glBindVertexArray(quadVao);
    IndexQuads(data.size());
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadVertices.size() * sizeof(QuadVertex)),
                 quadVertices.data(), GL_STREAM_DRAW);
    // The shadow shader reads two floats as its second attribute.
    glVertexAttribPointer(2, oneFloat ? 2 : 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, b)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(6 * data.size()), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
}

void GlRenderer::Impl::PushQuad(Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Vec4 color, Vec4 params,
                                float angle, Vec2 pivot) {
    Vec2 corners[4] = {p0, Vec2(p1.x, p0.y), p1, Vec2(p0.x, p1.y)};
    const Vec2 uvs[4] = {uv0, Vec2(uv1.x, uv0.y), uv1, Vec2(uv0.x, uv1.y)};
    if (angle != 0) {
        // Counter-clockwise on screen, where y grows downwards.
        const float a = glm::radians(angle), c = std::cos(a), s = std::sin(a);
        for (Vec2& p : corners) {
            const Vec2 d = p - pivot;
            p = pivot + Vec2(c * d.x + s * d.y, -s * d.x + c * d.y);
        }
    }
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order)
        uiVertices.push_back({corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, color, params});
}

void GlRenderer::Impl::AddUiQuad(const UiItem& item) {
    const Vec2 size = item.rect.Size();
    if (size.x <= 0 || size.y <= 0) return;
    const Vec4 params(static_cast<float>(item.sprite), static_cast<float>(item.fillMethod),
                      item.fill, size.x / size.y);
    PushQuad(item.rect.min, item.rect.max, Vec2(0, 0), Vec2(1, 1), item.color, params, item.angle,
             item.pivot);
}

void GlRenderer::Impl::AddUiText(const UiItem& item) {
    if (!fontReady || item.fontSize <= 0) return;
    const float k = item.fontSize / kBakeSize;
    // Decode UTF-8 and keep the characters the atlas holds.
    std::vector<int> chars;
    for (size_t i = 0; i < item.text.size();) {
        const auto c = static_cast<unsigned char>(item.text[i]);
        const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (len == 1 && c >= 32 && c < 128) chars.push_back(c);
        i += len;
    }
    float width = 0;
    for (int c : chars) width += glyphs[static_cast<size_t>(c - 32)].xadvance * k;
    float x = item.align == TextAlign::left    ? item.rect.min.x
              : item.align == TextAlign::right ? item.rect.max.x - width
                                               : item.rect.Center().x - 0.5f * width;
    const float baseline = item.rect.Center().y + 0.5f * (ascent + descent) * k;
    const Vec4 text(10, 0, 1, 1);
    const Vec4 shadow(0.15f, 0.1f, 0.25f, 0.35f * item.color.a);
    for (int pass = 0; pass < 2; ++pass) {
        float pen = x;
        const Vec2 offset = pass == 0 ? Vec2(0, 0.06f * item.fontSize) : Vec2(0);
        for (int c : chars) {
            const stbtt_bakedchar& g = glyphs[static_cast<size_t>(c - 32)];
            const Vec2 p0(pen + g.xoff * k, baseline + g.yoff * k);
            const Vec2 p1 = p0 + Vec2(g.x1 - g.x0, g.y1 - g.y0) * k;
            const Vec2 uv0(g.x0 / static_cast<float>(kAtlasWidth),
                           g.y0 / static_cast<float>(kAtlasHeight));
            const Vec2 uv1(g.x1 / static_cast<float>(kAtlasWidth),
                           g.y1 / static_cast<float>(kAtlasHeight));
            PushQuad(p0 + offset, p1 + offset, uv0, uv1, pass == 0 ? shadow : item.color, text,
                     item.angle, item.pivot);
            pen += g.xadvance * k;
        }
    }
}

void GlRenderer::Draw(World& world, int width, int height) {
    Prepare(world, width, height, 0);
    Submit(0);
}

void GlRenderer::Prepare(World& world, int width, int height, int frame) {
    Impl& r = *impl_;
    Impl::Frame& f = r.frames[static_cast<size_t>(frame)];
    f.camera = MainCameraView(world);
    f.width = width;
    f.height = height;
    f.screen = world.ScreenSize();
    const ViewFrustum view = ViewFrustum::FromViewProjection(f.camera.projection * f.camera.view);
    BuildDrawList(world, f.list, &view);
    BuildUiDrawList(world, f.ui);
}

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
bool Same(const UiItem& a, const UiItem& b) {
    return a.kind == b.kind && a.rect.min == b.rect.min && a.rect.max == b.rect.max &&
           a.angle == b.angle && a.pivot == b.pivot && a.color == b.color && a.sprite == b.sprite &&
           a.fillMethod == b.fillMethod && a.fill == b.fill && a.text == b.text &&
           a.fontSize == b.fontSize && a.align == b.align;
}
template <class T>
bool Same(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!Same(a[i], b[i])) return false;
    return true;
}

}  // namespace

bool GlRenderer::SamePicture() const {
    const Impl::Frame& a = impl_->frames[0];
    const Impl::Frame& b = impl_->frames[1];
    if (a.width != b.width || a.height != b.height || a.screen != b.screen ||
        a.camera.view != b.camera.view || a.camera.projection != b.camera.projection ||
        a.camera.background != b.camera.background ||
        a.list.lightDirection != b.list.lightDirection || !Same(a.list.shadows, b.list.shadows) ||
        !Same(a.list.particles, b.list.particles) || !Same(a.ui, b.ui))
        return false;
    for (int shape = 0; shape < kMeshShapeCount; ++shape)
        if (!Same(a.list.meshes[shape], b.list.meshes[shape]) ||
            !Same(a.list.outlines[shape], b.list.outlines[shape]))
            return false;
    return true;
}

void GlRenderer::Submit(int frame) {
    Impl& r = *impl_;
    const Impl::Frame& f = r.frames[static_cast<size_t>(frame)];
    // After the first frame, each frame first draws one piece of the warm-up, which its own
    // clear then wipes.
    if (r.framesSubmitted++ > 0 && r.warmedPieces < r.warmUp.size()) {
        Impl::Frame& piece = r.warmUp[r.warmedPieces++];
        piece.width = f.width;
        piece.height = f.height;
        piece.screen = f.screen;
        r.DrawFrame(piece);
    }
    r.DrawFrame(f);
}

bool GlRenderer::WarmedUp() const {
    return impl_->warmedPieces == impl_->warmUp.size();
}

void GlRenderer::Impl::MakeWarmUp() {
    // A camera 5 units in front of the origin, and one small thing at the origin per piece:
    // each shape solid, outlined and see-through, a dot, a shadow, a particle, and the interface.
    CameraView camera;
    camera.position = Vec3(0, 0, 5);
    camera.view = glm::lookAt(camera.position, Vec3(0), Vec3(0, 1, 0));
    camera.projection = glm::perspective(glm::radians(60.0f), 0.5625f, 0.3f, 100.0f);
    const Mat4 small = glm::scale(Mat4(1.0f), Vec3(0.3f));
    auto piece = [&] {
        Frame& f = warmUp.emplace_back();
        f.camera = camera;
        return &f.list;
    };
    for (int s : kDrawOrder) {
        piece()->meshes[s].push_back({small, Vec4(1, 0.8f, 0.2f, 1), nullptr});
        piece()->outlines[s].push_back({small, Vec4(0.2f, 0.1f, 0, 1), 0.05f});
        piece()->meshes[s].push_back({small, Vec4(1, 0.8f, 0.2f, 0.5f), nullptr});
    }
    piece()->meshes[static_cast<int>(MeshShape::sphere)].push_back(
        {glm::scale(Mat4(1.0f), Vec3(0.02f)), Vec4(1), nullptr});
    piece()->shadows.push_back({Vec3(0), Vec2(0.5f, 0.5f), 0.5f});
    piece()->particles.push_back({Vec3(0), 0.3f, Vec4(1, 0.5f, 0, 0.8f)});
    Frame& ui = warmUp.emplace_back();
    ui.camera = camera;
    ui.ui.push_back(UiQuad(Around(Vec2(40, 40), Vec2(30, 20)), Vec4(1), UiSprite::rounded));
    ui.ui.push_back(
        UiText(Around(Vec2(40, 40), Vec2(30, 20)), "0", 20, Vec4(1), TextAlign::center));
}

void GlRenderer::Impl::DrawFrame(const Frame& f) {
    stats = {};
    list = &f.list;
    const CameraView& camera = f.camera;
    const int width = f.width, height = f.height;
    viewport = Vec2(width, height);
    const Mat4 viewProj = camera.projection * camera.view;
    const ViewFrustum view = ViewFrustum::FromViewProjection(viewProj);

    glViewport(0, 0, width, height);
    glClearColor(camera.background.r, camera.background.g, camera.background.b, 1);
    // The depth clears to its default, 1 (glClearDepth is not in OpenGL ES).
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const bool mirrored = camera.Mirrored();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glFrontFace(mirrored ? GL_CW : GL_CCW);
    glCullFace(GL_BACK);
    const float focal = 0.5f * static_cast<float>(height) * camera.projection[1][1];
    DrawMeshes(viewProj, camera, focal, Impl::Pass::opaque);
    // Outlines: the back faces of a slightly larger shell, in one flat colour.
    glCullFace(GL_FRONT);
    DrawMeshes(viewProj, camera, focal, Impl::Pass::outlines);
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f, -2.0f);
    quads.clear();
    for (const ShadowBlob& s : f.list.shadows) {
        const float distance = std::max(glm::distance(s.center, camera.position), 1e-3f);
        const float radius = std::max(s.radius.x, s.radius.y);
        if (radius / distance * focal < kShadowPixels || view.Outside(s.center, radius)) continue;
        quads.push_back({Vec4(s.center, s.radius.x), Vec4(s.strength, s.radius.y, 0, 0)});
    }
    glUseProgram(shadowProgram);
    glUniformMatrix4fv(glGetUniformLocation(shadowProgram, "uViewProj"), 1, GL_FALSE,
                       &viewProj[0][0]);
    DrawQuads(quads, true);
    glDisable(GL_POLYGON_OFFSET_FILL);

    glEnable(GL_CULL_FACE);
    DrawMeshes(viewProj, camera, focal, Impl::Pass::translucent);
    glDisable(GL_CULL_FACE);

    quads.clear();
    for (const ParticleSprite& p : f.list.particles)
        quads.push_back({Vec4(p.position, p.size), p.color});
    glUseProgram(particleProgram);
    glUniformMatrix4fv(glGetUniformLocation(particleProgram, "uViewProj"), 1, GL_FALSE,
                       &viewProj[0][0]);
    const Vec3 right(camera.view[0][0], camera.view[1][0], camera.view[2][0]);
    const Vec3 up(camera.view[0][1], camera.view[1][1], camera.view[2][1]);
    glUniform3fv(glGetUniformLocation(particleProgram, "uRight"), 1, &right[0]);
    glUniform3fv(glGetUniformLocation(particleProgram, "uUp"), 1, &up[0]);
    DrawQuads(quads, false);

    // The interface, in one batch over the scene.
    glDisable(GL_DEPTH_TEST);
    uiVertices.clear();
    for (const UiItem& item : f.ui) {
        if (item.kind == UiItem::Kind::quad)
            AddUiQuad(item);
        else
            AddUiText(item);
    }
    if (!uiVertices.empty()) {
        glUseProgram(uiProgram);
        glUniform2f(glGetUniformLocation(uiProgram, "uScreen"), f.screen.x, f.screen.y);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, fontTexture);
        glUniform1i(glGetUniformLocation(uiProgram, "uFont"), 0);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)),
                     uiVertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiVertices.size()));
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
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
    return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

GlRenderer::Stats GlRenderer::LastStats() const {
    return impl_->stats;
}

}  // namespace hw
