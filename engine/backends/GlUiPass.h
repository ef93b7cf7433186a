// The interface, drawn last over the scene in one batch: its quads (sprites shaped and filled in
// the fragment shader) and its texts (glyphs of a font atlas baked at start-up, each with a soft
// shadow below it), in the order of the interface's draw list.
#pragma once

#include <epoxy/gl.h>
#include <stb_truetype.h>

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

    // The program Init links, assembled (no GL context needed).
    static std::vector<gl::ProgramSource> Sources(bool es);
    // Links the program and bakes the atlas from the bytes of a TrueType font file (without
    // one, texts do not show, which is reported but no failure).
    bool Init(bool es, const std::string& font, std::string& error);
    // Draws `items` on a screen of `screen` pixels, with depth testing off and blending on.
    void Draw(const std::vector<UiItem>& items, Vec2 screen, GlRenderer::Stats& stats);

  private:
    struct Vertex {
        float x, y, u, v;
        Vec4 color;
        Vec4 params;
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

    GLuint program_ = 0;
    GLuint vao_ = 0, vbo_ = 0;
    GLuint fontTexture_ = 0;
    std::vector<stbtt_bakedchar> glyphs_ = std::vector<stbtt_bakedchar>(96);
    float ascent_ = 0, descent_ = 0;  // at the baked size, pixels
    bool fontReady_ = false;
    std::vector<int> chars_;
    std::vector<Vertex> vertices_;
};

}  // namespace hw
