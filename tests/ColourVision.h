// How a colour on the screen looks to a player with normal colour vision and to one with
// protanopia or deuteranopia, and the luminance contrast between two colours as the web's
// accessibility guidelines (WCAG 2) define it: relative luminance L from linear sRGB, and the
// ratio (L1 + 0.05) / (L2 + 0.05) of the lighter to the darker. 3:1 is their least contrast for
// the parts of a picture that must be told apart.
//
// The dichromacies are simulated with the matrices of Machado, Oliveira and Fernandes, "A
// Physiologically-based Model for Simulation of Color Vision Deficiency" (IEEE TVCG 15(6), 2009),
// table of severity 1.0, applied to linear RGB.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

namespace hw::test {

enum class Vision { normal, protanopia, deuteranopia };

inline const char* NameOf(Vision v) {
    switch (v) {
        case Vision::normal:
            return "normal vision";
        case Vision::protanopia:
            return "protanopia";
        case Vision::deuteranopia:
            return "deuteranopia";
    }
    return "";
}

// A colour in linear RGB, each channel 0 to 1.
using LinearRgb = std::array<double, 3>;

// An 8-bit sRGB channel in linear light.
inline double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline LinearRgb FromSrgb(int r, int g, int b) {
    return {Linear(r), Linear(g), Linear(b)};
}

// The colour as the vision sees it, in linear RGB.
inline LinearRgb Seen(const LinearRgb& c, Vision v) {
    using Matrix = std::array<std::array<double, 3>, 3>;
    static constexpr Matrix kProtanopia = {{{0.152286, 1.052583, -0.204868},
                                            {0.114503, 0.786281, 0.099216},
                                            {-0.003882, -0.048116, 1.051998}}};
    static constexpr Matrix kDeuteranopia = {{{0.367322, 0.860646, -0.227968},
                                              {0.280085, 0.672501, 0.047413},
                                              {-0.011820, 0.042940, 0.968881}}};
    if (v == Vision::normal) return c;
    const Matrix& m = v == Vision::protanopia ? kProtanopia : kDeuteranopia;
    LinearRgb out{};
    for (size_t i = 0; i < 3; ++i)
        out[i] = std::clamp(m[i][0] * c[0] + m[i][1] * c[1] + m[i][2] * c[2], 0.0, 1.0);
    return out;
}

// WCAG's relative luminance of a linear colour.
inline double Luminance(const LinearRgb& c) {
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}

// The contrast ratio of two colours as the vision sees them, 1 (none) to 21.
inline double Contrast(const LinearRgb& a, const LinearRgb& b, Vision v) {
    const double la = Luminance(Seen(a, v)), lb = Luminance(Seen(b, v));
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace hw::test
