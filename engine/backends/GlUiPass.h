// The interface, drawn last over the scene from one vertex buffer: its quads (sprites shaped and
// filled in the fragment shader) and its texts (glyphs of a font atlas baked at start-up, each
// with a soft shadow below it), in the order of the interface's draw list. Each kind of sprite
// has a program of its own (a square is its colour, a circle tests its circle, a text reads the
// atlas), and one more draws any item (the quads filled in part; everything, blended, while the
// others are not ready); a run of items of one program is one call, and opaque squares are drawn
// without blending.
#pragma once

#include <epoxy/gl.h>
#include <stb_truetype.h>

#include <array>
#include <string>
#include <vector>

#include "engine/backends/GlCommon.h"
#include "engine/backends/GlRenderer.h"
#include "engine/ui/UiItem.h"

namespace hw {

class UiPass {
  public:
    UiPass() = default;
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    // The programs: one per sprite (in UiSprite order), the texts', and the one for any item.
    static constexpr int kText = 6;
    static constexpr int kAny = 7;
    static constexpr int kPrograms = 8;

    // The programs, assembled (no GL context needed), in the order above.
    static std::vector<gl::ProgramSource> Sources(bool es);
    // The program that draws `item`.
    static int ProgramOf(const UiItem& item);
    // Bakes the atlas from the bytes of a TrueType font file (without one, texts do not show,
    // which is reported but no failure); `programs` links the programs the first time each
    // draws.
    void Init(bool es, const std::string& font, gl::ProgramCache& programs);
    // Draws `items` on a screen of `screen` pixels, with depth testing off and blending on (as it
    // leaves it): with `eachKind`, each with its kind's program, else all with the one for any
    // item (one program and one drawing state for the driver to build, as the first frames
    // need), which draws the same picture.
    void Draw(const std::vector<UiItem>& items, Vec2 screen, bool eachKind,
              GlRenderer::Stats& stats);

  private:
    struct Vertex {
        float x, y, u, v;
        Vec4 color;
        Vec4 params;
    };

    // Consecutive items drawn by one program in one blending state.
    struct Run {
        int program;
        bool opaque;
        size_t first, count;  // vertices
    };

    bool LoadFont(const std::string& font, std::string& error);
    void MakeBlankFont();
    void AddQuad(const UiItem& item);
    void AddText(const UiItem& item);
    // Adds one glyph run of `chars` from `pen`, moved by `offset`.
    void AddGlyphs(const UiItem& item, const std::vector<int>& chars, float pen, float baseline,
                   Vec2 offset, Vec4 color);
    void PushQuad(Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Vec4 color, Vec4 params, float angle,
                  Vec2 pivot);

    std::array<gl::Program, kPrograms> programs_;
    GLuint vao_ = 0, vbo_ = 0;
    GLuint fontTexture_ = 0;
    std::vector<stbtt_bakedchar> glyphs_ = std::vector<stbtt_bakedchar>(96);
    float ascent_ = 0, descent_ = 0;  // at the baked size, pixels
    bool fontReady_ = false;
    std::vector<int> chars_;
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
};

}  // namespace hw
