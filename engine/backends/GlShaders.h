// The renderer's shader sources, written in the common part of GLSL 3.30 and GLSL ES 3.00; the
// renderer puts the version line in front.
#pragma once

namespace hw::shaders {

// Meshes are lit per vertex (the software renderer spends most of a frame shading pixels); only
// the fade into the background is worked out per pixel, since large planes have few vertices.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aM0;
layout(location = 3) in vec4 aM1;
layout(location = 4) in vec4 aM2;
layout(location = 5) in vec4 aM3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uCamera;
uniform float uUnlit;
out vec3 vWorld;
out vec4 vColor;
void main() {
    mat4 m = mat4(aM0, aM1, aM2, aM3);
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    gl_Position = uViewProj * w;
    if (uUnlit > 0.5) {
        vColor = aColor;
        return;
    }
    vec3 s2 = vec3(dot(aM0.xyz, aM0.xyz), dot(aM1.xyz, aM1.xyz), dot(aM2.xyz, aM2.xyz));
    vec3 n = normalize(mat3(m) * (aNormal / max(s2, vec3(1e-8))));
    float ndl = dot(n, -uLightDir);
    // Soft, bright light: a wrapped sun and a sky-to-ground ambient, so nothing turns murky.
    float wrap = max((ndl + 0.5) / 1.5, 0.0);
    vec3 sky = vec3(0.82, 0.9, 1.0);
    vec3 ground = vec3(0.86, 0.78, 0.7);
    vec3 ambient = mix(ground, sky, 0.5 + 0.5 * n.y) * 0.55;
    vec3 c = aColor.rgb * (ambient + vec3(1.0, 0.97, 0.9) * 0.58 * wrap);
    // A faint rim toward the camera's edges rounds the shapes off.
    float rim = 1.0 - max(dot(n, normalize(uCamera - w.xyz)), 0.0);
    c += vec3(0.08) * (rim * rim * rim);
    vColor = vec4(c, aColor.a);
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uCamera;
uniform vec3 uFog;
out vec4 fragColor;
void main() {
    float fog = smoothstep(60.0, 200.0, length(uCamera - vWorld));
    fragColor = vec4(mix(vColor.rgb, uFog, fog), vColor.a);
}
)";

inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aBlob;      // centre, radius along x
layout(location = 2) in vec2 aStrength;  // strength, radius along z
uniform mat4 uViewProj;
out vec2 vUv;
out float vStrength;
void main() {
    vUv = aCorner;
    vStrength = aStrength.x;
    vec3 p = aBlob.xyz + vec3(aCorner.x * aBlob.w, 0.0, aCorner.y * aStrength.y);
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

inline constexpr const char* kShadowFragment = R"(
in vec2 vUv;
in float vStrength;
out vec4 fragColor;
void main() {
    float r = length(vUv);
    float a = vStrength * (1.0 - smoothstep(0.2, 1.0, r));
    fragColor = vec4(0.10, 0.08, 0.22, a);
}
)";

inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPosSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aCorner;
    vColor = aColor;
    vec3 p = aPosSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aPosSize.w;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vUv);
    float a = vColor.a * (1.0 - smoothstep(0.55, 1.0, r));
    if (a <= 0.0) discard;
    fragColor = vec4(mix(vec3(1.0), vColor.rgb, smoothstep(0.0, 0.6, r)), a);
}
)";

inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aParams;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
void main() {
    vUv = aUv;
    vColor = aColor;
    vParams = aParams;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Params: x the shape (0 square, 1 rounded, 2 circle, 3 ring, 4 star, 5 heart, 10 text glyph),
// y the fill method (0 from the left, 1 from the bottom, 2 clockwise from the top), z the fill
// amount, w the width-to-height ratio of the quad.
inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
uniform sampler2D uFont;
out vec4 fragColor;
float Star(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-0.809016994375, -0.587785252292);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
float Heart(vec2 p) {
    p.x = abs(p.x);
    if (p.y + p.x > 1.0) return length(p - vec2(0.25, 0.75)) - 0.35355;
    vec2 a = p - vec2(0.0, 1.0);
    vec2 b = p - 0.5 * max(p.x + p.y, 0.0);
    return sqrt(min(dot(a, a), dot(b, b))) * sign(p.x - p.y);
}
void main() {
    float shape = vParams.x;
    if (shape > 9.5) {
        fragColor = vec4(vColor.rgb, vColor.a * texture(uFont, vUv).r);
        return;
    }
    float fill = vParams.z;
    if (vParams.y < 0.5) {
        if (vUv.x > fill) discard;
    } else if (vParams.y < 1.5) {
        if (1.0 - vUv.y > fill) discard;
    } else {
        vec2 c = vUv - 0.5;
        float a = atan(c.x, -c.y);
        if (a < 0.0) a += 6.2831853;
        if (a / 6.2831853 > fill) discard;
    }
    float aspect = vParams.w;
    vec2 q = (vUv - 0.5) * vec2(aspect, 1.0);
    vec2 c = vUv - 0.5;
    float d = -1.0;
    if (shape < 0.5) {
        d = -1.0;
    } else if (shape < 1.5) {
        float r = 0.28 * min(aspect, 1.0);
        vec2 b = vec2(aspect, 1.0) * 0.5 - r;
        vec2 e = abs(q) - b;
        d = length(max(e, 0.0)) + min(max(e.x, e.y), 0.0) - r;
    } else if (shape < 2.5) {
        d = length(c) - 0.5;
    } else if (shape < 3.5) {
        d = abs(length(c) - 0.4) - 0.1;
    } else if (shape < 4.5) {
        d = Star(vec2(c.x, -c.y + 0.04), 0.5, 0.45);
    } else {
        d = Heart(vec2(c.x * 1.3, (0.5 - c.y) * 1.15 - 0.08)) / 1.3;
    }
    float w = max(fwidth(d), 1e-4);
    float alpha = clamp(0.5 - d / w, 0.0, 1.0);
    if (alpha <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
}
)";

// Objects only a few pixels across, drawn as one round, shaded point each.
inline constexpr const char* kDotVertex = R"(
layout(location = 0) in vec4 aCentreRadius;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
uniform float uFocal;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aCentreRadius.xyz, 1.0);
    gl_PointSize = max(2.0 * aCentreRadius.w * uFocal / max(gl_Position.w, 0.001), 1.0);
}
)";

inline constexpr const char* kDotFragment = R"(
in vec4 vColor;
uniform vec3 uFog;
uniform float uFogAmount;
out vec4 fragColor;
void main() {
    vec2 p = gl_PointCoord * 2.0 - 1.0;
    float r2 = dot(p, p);
    if (r2 > 1.0) discard;
    vec3 n = vec3(p.x, -p.y, sqrt(1.0 - r2));
    float light = 0.55 + 0.45 * max(dot(n, normalize(vec3(0.3, 0.8, 0.5))), 0.0);
    fragColor = vec4(mix(vColor.rgb * light, uFog, uFogAmount), 1.0);
}
)";

}  // namespace hw::shaders
