// Where a text item of the interface's draw list puts its ink on the screen, measured with the
// bundled font as the window's renderer lays glyphs out (engine/backends/GlRenderer.cpp): the
// run centred, or set against a side, on its rectangle's middle line, with its drop shadow.
#pragma once

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/ui/UiItem.h"

namespace hw::test {

class TextInk {
  public:
    TextInk() {
        std::ifstream in(HATCHWAY_SOURCE_DIR "/assets/fonts/DejaVuSans-Bold.ttf", std::ios::binary);
        font_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const auto* data = reinterpret_cast<const unsigned char*>(font_.data());
        ready_ = font_.size() > 12 && stbtt_InitFont(&info_, data, 0);
        if (ready_) stbtt_GetFontVMetrics(&info_, &ascent_, &descent_, nullptr);
    }
    bool Ready() const { return ready_; }

    // The box round the glyphs' ink of a text item (nothing: an empty box at its centre).
    ScreenRect Of(const UiItem& item) const {
        const Vec2 centre = item.rect.Center();
        ScreenRect ink{centre, centre};
        if (!ready_ || item.fontSize <= 0) return ink;
        const float k = stbtt_ScaleForPixelHeight(&info_, item.fontSize);
        float width = 0;
        for (char c : item.text) width += Advance(c) * k;
        float pen = item.align == TextAlign::left    ? item.rect.min.x
                    : item.align == TextAlign::right ? item.rect.max.x - width
                                                     : centre.x - 0.5f * width;
        const float baseline = centre.y + 0.5f * static_cast<float>(ascent_ + descent_) * k;
        bool any = false;
        for (char c : item.text) {
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetCodepointBitmapBox(&info_, c, k, k, &x0, &y0, &x1, &y1);
            if (x1 > x0 && y1 > y0) {
                const ScreenRect glyph{Vec2(pen + x0, baseline + y0),
                                       Vec2(pen + x1, baseline + y1)};
                ink = any ? ScreenRect{glm::min(ink.min, glyph.min), glm::max(ink.max, glyph.max)}
                          : glyph;
                any = true;
            }
            pen += Advance(c) * k;
        }
        ink.max.y += 0.06f * item.fontSize;  // the shadow
        return ink;
    }

  private:
    float Advance(char c) const {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info_, c, &advance, &bearing);
        return static_cast<float>(advance);
    }

    std::string font_;
    stbtt_fontinfo info_{};
    int ascent_ = 0, descent_ = 0;
    bool ready_ = false;
};

}  // namespace hw::test
