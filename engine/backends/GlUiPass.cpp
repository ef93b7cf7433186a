/*
 * Draws the interface's items in list order, so that later ones cover earlier ones. Draw turns the
 * items into triangles through AddQuad and AddText, which both end in PushQuad, and joins
 * neighbours that need the same program and blending into runs of one draw call each. Init comes
 * first: it assigns the programs and bakes the font into an atlas, whose glyph metrics then serve
 * to measure and place texts. Without a usable font the texts are left out and the quads still
 * draw.
 */
#include "engine/backends/GlUiPass.h"

#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/backends/GlShaders.h"

namespace hw {

namespace {

constexpr int kAtlasWidth = 1024;
constexpr int kAtlasHeight = 512;
// Glyph metrics are in pixels at this size, so texts scale them by fontSize / kBakeSize: a 32
// pixel text uses half of each.
constexpr float kBakeSize = 64.0f;

// The characters of UTF-8 `text` that the atlas holds (printable ASCII), into `out`.
void AtlasChars(const std::string& text, std::vector<int>& out) {
    out.clear();
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The first byte gives the length of the whole character, so one outside ASCII is stepped
        // over in full: "é" is two bytes and adds nothing. A sequence cut off at the end only
        // carries i past the size, which ends the loop.
        const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // These bounds match the 96 characters baked from 32 on, so c - 32 is a valid glyph index
        // for whatever gets through.
        if (len == 1 && c >= 32 && c < 128) out.push_back(c);
        i += len;
    }
}

}  // namespace

UiPass::~UiPass() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteTextures(1, &fontTexture_);
}

// The order is a contract: Init copies it into programs_, which Draw indexes with the numbers from
// ProgramOf, so the sprites come first by value, then the text program, then the one for any item.
std::vector<gl::ProgramSource> UiPass::Sources(bool es) {
    static constexpr const char* kSprites[] = {"square", "rounded", "circle",
                                               "ring",   "star",    "heart"};
    std::vector<gl::ProgramSource> sources;
    for (int s = 0; s < kText; ++s)
        sources.push_back(gl::Assemble(std::string("ui ") + kSprites[s], es, shaders::kUiVertex,
                                       shaders::kUiFragment,
                                       "#define SPRITE " + std::to_string(s) + "\n"));
    sources.push_back(gl::Assemble("ui text", es, shaders::kUiVertex, shaders::kUiFragment,
                                   "#define SPRITE 0\n#define TEXT\n"));
    // With -1 none of the shader's SPRITE tests match, which leaves ANY alone to choose the code.
    sources.push_back(gl::Assemble("ui any", es, shaders::kUiVertex, shaders::kUiFragment,
                                   "#define SPRITE -1\n#define ANY\n"));
    return sources;
}

int UiPass::ProgramOf(const UiItem& item) {
    if (item.kind == UiItem::Kind::text) return kText;
    // Only the program for any item tests the fill amount, so a partly filled quad has to go there
    // whatever its shape.
    return item.fill < 1 ? kAny : static_cast<int>(item.sprite);
}

void UiPass::Init(bool es, const std::string& font, gl::ProgramCache& programs) {
    std::vector<gl::ProgramSource> sources = Sources(es);
    for (size_t i = 0; i < programs_.size(); ++i)
        programs_[i].Assign(std::move(sources[i]), programs);
    gl::MakeVertexArray(vao_, vbo_);
    gl::FloatAttribute(0, 2, sizeof(Vertex), offsetof(Vertex, x));
    gl::FloatAttribute(1, 2, sizeof(Vertex), offsetof(Vertex, u));
    gl::FloatAttribute(2, 4, sizeof(Vertex), offsetof(Vertex, color));
    gl::FloatAttribute(3, 4, sizeof(Vertex), offsetof(Vertex, params));
    glBindVertexArray(0);
    std::string fontError;
    if (!LoadFont(font, fontError)) std::fprintf(stderr, "hatchway: %s\n", fontError.c_str());
    if (!fontTexture_) MakeBlankFont();
}

bool UiPass::LoadFont(const std::string& font, std::string& error) {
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
    ascent_ = static_cast<float>(a) * scale;
    // The descent is negative, as it lies below the baseline; AddText relies on that sign.
    descent_ = static_cast<float>(d) * scale;
    std::vector<unsigned char> bitmap(kAtlasWidth * kAtlasHeight);
    // The result is positive only if all 96 glyphs fit; otherwise fontReady_ stays false and
    // AddText adds nothing.
    if (stbtt_BakeFontBitmap(data, 0, kBakeSize, bitmap.data(), kAtlasWidth, kAtlasHeight, 32, 96,
                             glyphs_.data()) <= 0) {
        error = "font atlas too small";
        return false;
    }
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasWidth, kAtlasHeight, 0, GL_RED, GL_UNSIGNED_BYTE,
                 bitmap.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    fontReady_ = true;
    return true;
}

// Texts cannot show, but the sampler still needs a texture.
void UiPass::MakeBlankFont() {
    const unsigned char blank = 0;
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &blank);
}

void UiPass::Draw(const std::vector<UiItem>& items, Vec2 screen, bool eachKind,
                  GlRenderer::Stats& stats) {
    vertices_.clear();
    runs_.clear();
    for (const UiItem& item : items) {
        const size_t before = vertices_.size();
        if (item.kind == UiItem::Kind::quad)
            AddQuad(item);
        else
            AddText(item);
        const size_t added = vertices_.size() - before;
        // An item that adds no vertices, such as an empty text, must not split the run around it.
        if (added == 0) continue;
        const int program = eachKind ? ProgramOf(item) : kAny;
        const bool opaque = eachKind && Opaque(item);
        // Vertices are appended in item order, so a run is one unbroken range. With eachKind, two
        // full rounded quads of equal opacity and then a two-letter text give runs of 12 and 24
        // vertices, as each letter is drawn twice.
        if (!runs_.empty() && runs_.back().program == program && runs_.back().opaque == opaque)
            runs_.back().count += added;
        else
            runs_.push_back({program, opaque, before, added});
    }
    if (runs_.empty()) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::Stream(GL_ARRAY_BUFFER, vertices_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    // Uniform values stay with their program, so each program needs them once per call, at its
    // first run.
    std::array<bool, kPrograms> ready{};
    // Blending is taken to be on at entry, and the last line of this method leaves it on again.
    bool blending = true;
    for (const Run& run : runs_) {
        const GLuint program = programs_[static_cast<size_t>(run.program)].Use();
        // A program that cannot be used yet costs only its own runs; the others still draw.
        if (!program) continue;
        if (!ready[static_cast<size_t>(run.program)]) {
            gl::SetUniform(program, "uScreen", screen);
            if (run.program == kText || run.program == kAny) gl::SetUniform(program, "uFont", 0);
            ready[static_cast<size_t>(run.program)] = true;
        }
        // Equal values mean the state is wrong for this run: opaque while blending is on, or the
        // reverse.
        if (run.opaque == blending) {
            blending = !run.opaque;
            if (blending)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
        ++stats.drawCalls;
    }
    if (!blending) glEnable(GL_BLEND);
}

void UiPass::AddQuad(const UiItem& item) {
    const Vec2 size = item.rect.Size();
    // This also keeps the height above zero for the ratio below.
    if (size.x <= 0 || size.y <= 0 || item.fill <= 0) return;
    const Vec4 params(static_cast<float>(item.sprite), static_cast<float>(item.fillMethod),
                      item.fill, size.x / size.y);
    PushQuad(item.rect.min, item.rect.max, Vec2(0, 0), Vec2(1, 1), item.color, params, item.angle,
             item.pivot);
}

void UiPass::AddText(const UiItem& item) {
    if (!fontReady_ || item.fontSize <= 0) return;
    const float k = item.fontSize / kBakeSize;
    AtlasChars(item.text, chars_);
    float width = 0;
    // The full width is needed before the first glyph can be placed in centred or right-aligned
    // text.
    for (int c : chars_) width += glyphs_[static_cast<size_t>(c - 32)].xadvance * k;
    const float x = item.align == TextAlign::left    ? item.rect.min.x
                    : item.align == TextAlign::right ? item.rect.max.x - width
                                                     : item.rect.Center().x - 0.5f * width;
    // Centres the span from ascent to descent on the rectangle. With ascent 50, descent -14, k 0.5
    // and centre 100 the baseline is 109, so the text reaches from 84 to 116.
    const float baseline = item.rect.Center().y + 0.5f * (ascent_ + descent_) * k;
    const Vec4 shadow(0.15f, 0.1f, 0.25f, 0.35f * item.color.a);
    // The shadow goes first so that the letters cover it; y grows downwards, so a 32 pixel text
    // has it about 2 pixels lower.
    AddGlyphs(item, chars_, x, baseline, Vec2(0, 0.06f * item.fontSize), shadow);
    AddGlyphs(item, chars_, x, baseline, Vec2(0), item.color);
}

void UiPass::AddGlyphs(const UiItem& item, const std::vector<int>& chars, float pen, float baseline,
                       Vec2 offset, Vec4 color) {
    const float k = item.fontSize / kBakeSize;
    // The 10 tells the program for any item to sample the atlas instead of testing a shape.
    const Vec4 glyph(10, 0, 1, 1);
    for (int c : chars) {
        const stbtt_bakedchar& g = glyphs_[static_cast<size_t>(c - 32)];
        // The offsets lead from the pen on the baseline to the glyph's top left corner, so yoff is
        // negative for a glyph that rises above the line.
        const Vec2 p0(pen + g.xoff * k, baseline + g.yoff * k);
        const Vec2 p1 = p0 + Vec2(g.x1 - g.x0, g.y1 - g.y0) * k;
        const Vec2 uv0(g.x0 / static_cast<float>(kAtlasWidth),
                       g.y0 / static_cast<float>(kAtlasHeight));
        const Vec2 uv1(g.x1 / static_cast<float>(kAtlasWidth),
                       g.y1 / static_cast<float>(kAtlasHeight));
        PushQuad(p0 + offset, p1 + offset, uv0, uv1, color, glyph, item.angle, item.pivot);
        pen += g.xadvance * k;
    }
}

void UiPass::PushQuad(Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Vec4 color, Vec4 params, float angle,
                      Vec2 pivot) {
    Vec2 corners[4] = {p0, Vec2(p1.x, p0.y), p1, Vec2(p0.x, p1.y)};
    const Vec2 uvs[4] = {uv0, Vec2(uv1.x, uv0.y), uv1, Vec2(uv0.x, uv1.y)};
    if (angle != 0) {
        // Counter-clockwise on screen, where y grows downwards.
        const float a = glm::radians(angle), c = std::cos(a), s = std::sin(a);
        for (Vec2& p : corners) {
            const Vec2 d = p - pivot;
            // At 90 degrees a point one pixel right of the pivot lands one pixel above it.
            p = pivot + Vec2(c * d.x + s * d.y, -s * d.x + c * d.y);
        }
    }
    // Two triangles sharing the diagonal from corner 0 to corner 2; there is no index buffer here,
    // so those two corners are stored twice.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order)
        vertices_.push_back({corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, color, params});
}

}  // namespace hw
