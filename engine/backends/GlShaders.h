// The renderer's shader sources, written in the common part of GLSL 3.30 and GLSL ES 3.00; the
// renderer puts the version line in front.
#pragma once

namespace hw::shaders {

// The light on a surface of the given colour facing n, seen from the direction toEye (both unit
// length), for light travelling along lightDir. Put before the shaders that light surfaces.
inline constexpr const char* kShade = R"(
vec3 Shade(vec3 color, vec3 n, vec3 toEye, vec3 lightDir) {
    float ndl = dot(n, -lightDir);
    // Soft, bright light: a wrapped sun and a sky-to-ground ambient, so nothing turns murky.
    float wrap = max((ndl + 0.5) / 1.5, 0.0);
    vec3 sky = vec3(0.82, 0.9, 1.0);
    vec3 ground = vec3(0.86, 0.78, 0.7);
    vec3 ambient = mix(ground, sky, 0.5 + 0.5 * n.y) * 0.55;
    vec3 c = color * (ambient + vec3(1.0, 0.97, 0.9) * 0.58 * wrap);
    // A faint rim toward the camera's edges rounds the shapes off.
    float rim = 1.0 - max(dot(n, toEye), 0.0);
    return c + vec3(0.08) * (rim * rim * rim);
}
)";

// Boxes and planes are lit per vertex; only the fade into the background is worked out per
// pixel, since large planes have few vertices.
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
    vColor = vec4(Shade(aColor.rgb, n, normalize(uCamera - w.xyz), uLightDir), aColor.a);
}
)";

// Distance is measured per pixel from the interpolated world point, because length does not change
// linearly across a triangle: a plane whose corners all lie 200 away would be pure fog even right
// under the camera if the fade were taken at the corners. The fade is 0 up to 60 units, 1 from 200
// on, and eased between: at 95 units it is about 0.16, at 130 exactly 0.5. Unlit colours fade too,
// alpha is left alone, and kShapeFragment uses the same two distances so that boxes and round
// shapes vanish together.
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

// Round shapes (sphere, capsule, cylinder, cone) are not triangle meshes: each is one rectangle
// on the screen that holds it, and every pixel of the rectangle casts a ray from the camera into
// the shape's own space, where the shape is exact and one unit across. A sphere costs four
// vertices however near it comes; the software renderer shades the pixels on its spare threads.
// The renderer puts `#define SHAPE n` (the MeshShape value) before the fragment shader, or
// `#define SHAPE 0` for the program that casts any round shape, the one its uShape names. The
// outline pass draws the far side of the grown shape in its flat colour, as the back faces of a
// shell.
inline constexpr const char* kShapeVertex = R"(
layout(location = 0) in vec3 aWorld;  // a corner of the rectangle, in the world
layout(location = 1) in vec3 aLocal;  // the same point in the shape's space
layout(location = 2) in vec3 aEye;    // the camera in the shape's space
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec3 aAxisX;  // the shape's axes in the world
layout(location = 5) in vec3 aAxisY;
layout(location = 6) in vec3 aAxisZ;
uniform mat4 uViewProj;
out vec4 vLocal;  // the point in the shape's space, and its clip z
out vec4 vWorld;  // the point in the world, and its clip w
flat out vec3 vEye;
flat out vec4 vColor;
flat out vec3 vAxisX;
flat out vec3 vAxisY;
flat out vec3 vAxisZ;
void main() {
    gl_Position = uViewProj * vec4(aWorld, 1.0);
    vLocal = vec4(aLocal, gl_Position.z);
    vWorld = vec4(aWorld, gl_Position.w);
    vEye = aEye;
    vColor = aColor;
    vAxisX = aAxisX;
    vAxisY = aAxisY;
    vAxisZ = aAxisZ;
}
)";

// Positions are measured by t along the ray: 0 at the camera, 1 at the rectangle. Local, world and
// clip coordinates are linear in each other, so one t serves all three. For a sphere with o = (0,
// 0, 2) and d = (0, 0, -2), Ball has a = 4, b = -4, e = 3.75, giving t = 0.75 and 1.25, the points
// z = 0.5 and -0.5. With no hit tFar stays below tNear and the pixel is dropped. Depth is written
// by hand since the rectangle's own is not the surface's. Dividing the normal by squared axis
// lengths keeps it perpendicular under uneven scaling.
inline constexpr const char* kShapeFragment = R"(
in vec4 vLocal;
in vec4 vWorld;
flat in vec3 vEye;
flat in vec4 vColor;
flat in vec3 vAxisX;
flat in vec3 vAxisY;
flat in vec3 vAxisZ;
uniform vec3 uLightDir;
uniform vec3 uCamera;
uniform vec4 uCameraClip;  // the camera's point in clip space
uniform vec3 uFog;
uniform float uUnlit;
out vec4 fragColor;

// The nearest and farthest points where the ray crosses the shape's surface, and the surface's
// outward direction (not unit length) at the nearest one.
float tNear = 1e30;
float tFar = -1e30;
vec3 nNear = vec3(0.0);
void Take(float t, vec3 n) {
    if (t < tNear) {
        tNear = t;
        nNear = n;
    }
    tFar = max(tFar, t);
}
// Where the ray o + t d meets the sphere of radius 0.5 around c, for surface points with
// (p.y - c.y) * side >= 0 (side 0: all of them).
void Ball(vec3 o, vec3 d, vec3 c, float side) {
    vec3 oc = o - c;
    float a = dot(d, d), b = dot(oc, d), e = dot(oc, oc) - 0.25;
    float disc = b * b - a * e;
    if (disc < 0.0) return;
    float s = sqrt(disc);
    for (int i = 0; i < 2; ++i) {
        float t = (-b + (i == 0 ? -s : s)) / a;
        vec3 p = oc + t * d;
        if (p.y * side >= 0.0) Take(t, p);
    }
}
// The side of the upright tube of radius 0.5 between heights -0.5 and 0.5.
void Tube(vec3 o, vec3 d) {
    float a = dot(d.xz, d.xz), b = dot(o.xz, d.xz), e = dot(o.xz, o.xz) - 0.25;
    float disc = b * b - a * e;
    if (a < 1e-12 || disc < 0.0) return;
    float s = sqrt(disc);
    for (int i = 0; i < 2; ++i) {
        float t = (-b + (i == 0 ? -s : s)) / a;
        vec3 p = o + t * d;
        if (abs(p.y) <= 0.5) Take(t, vec3(p.x, 0.0, p.z));
    }
}
// The flat disc of radius 0.5 at height y.
void Cap(vec3 o, vec3 d, float y) {
    if (abs(d.y) < 1e-12) return;
    float t = (y - o.y) / d.y;
    vec3 p = o + t * d;
    if (dot(p.xz, p.xz) <= 0.25) Take(t, vec3(0.0, y, 0.0));
}
// The slanted side of the cone from radius 0.5 at height -0.5 to its tip at 0.5.
void Slope(vec3 o, vec3 d) {
    float h = 0.5 - o.y;
    float a = dot(d.xz, d.xz) - 0.25 * d.y * d.y;
    float b = dot(o.xz, d.xz) + 0.25 * h * d.y;
    float e = dot(o.xz, o.xz) - 0.25 * h * h;
    float disc = b * b - a * e;
    if (abs(a) < 1e-12 || disc < 0.0) return;
    float s = sqrt(disc);
    for (int i = 0; i < 2; ++i) {
        float t = (-b + (i == 0 ? -s : s)) / a;
        vec3 p = o + t * d;
        if (abs(p.y) <= 0.5) Take(t, vec3(p.x, 0.25 * (0.5 - p.y), p.z));
    }
}
)"
                                              R"(
void Sphere(vec3 o, vec3 d) {
    Ball(o, d, vec3(0.0), 0.0);
}
void Capsule(vec3 o, vec3 d) {
    Tube(o, d);
    Ball(o, d, vec3(0.0, 0.5, 0.0), 1.0);
    Ball(o, d, vec3(0.0, -0.5, 0.0), -1.0);
}
void Cylinder(vec3 o, vec3 d) {
    Tube(o, d);
    Cap(o, d, 0.5);
    Cap(o, d, -0.5);
}
void Cone(vec3 o, vec3 d) {
    Slope(o, d);
    Cap(o, d, -0.5);
}
#if SHAPE == 0
uniform int uShape;  // the program that casts any round shape: the one it draws
#endif
void main() {
    vec3 o = vEye;
    vec3 d = vLocal.xyz - vEye;
#if SHAPE == 0
    if (uShape == 1)
        Sphere(o, d);
    else if (uShape == 2)
        Capsule(o, d);
    else if (uShape == 3)
        Cylinder(o, d);
    else
        Cone(o, d);
#elif SHAPE == 1
    Sphere(o, d);
#elif SHAPE == 2
    Capsule(o, d);
#elif SHAPE == 3
    Cylinder(o, d);
#else
    Cone(o, d);
#endif
    bool unlit = uUnlit > 0.5;
    float t = unlit ? tFar : tNear;
    if (tFar < tNear || t <= 0.0) discard;
    vec3 world = uCamera + t * (vWorld.xyz - uCamera);
    vec2 clip = uCameraClip.zw + t * (vec2(vLocal.w, vWorld.w) - uCameraClip.zw);
    if (clip.y <= 0.0 || clip.x < -clip.y) discard;  // behind the camera or the near plane
    gl_FragDepth = clamp(0.5 * clip.x / clip.y + 0.5, 0.0, 1.0);
    vec3 color = vColor.rgb;
    if (!unlit) {
        vec3 s2 = max(vec3(dot(vAxisX, vAxisX), dot(vAxisY, vAxisY), dot(vAxisZ, vAxisZ)),
                      vec3(1e-8));
        vec3 n = normalize(mat3(vAxisX, vAxisY, vAxisZ) * (nNear / s2));
        color = Shade(color, n, normalize(uCamera - world), uLightDir);
    }
    float fog = smoothstep(60.0, 200.0, length(uCamera - world));
    fragColor = vec4(mix(color, uFog, fog), vColor.a);
}
)";

// The corner is stretched by one radius along x and the other along z, with no change in height,
// so the blob lies level at its centre's y. A centre of (2, 0.1, 3) with radii 1.5 and 0.5 puts
// corner (1, -1) at (3.5, 0.1, 2.5). The unstretched corner goes on as vUv, which lets the
// fragment shader treat every ellipse as a unit circle; corners must therefore span -1 to 1 for
// the radii to be true.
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

// The shadow has its full strength out to r = 0.2 and has faded to nothing at r = 1: with strength
// 0.4, the alpha at r = 0.6 is 0.2. The quad's corners reach r = 1.41, where smoothstep is clamped
// and alpha stays 0. Those pixels are still written, not discarded, so the result relies on
// blending by alpha; without it the whole quad would show in the flat dark colour.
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

// The quad is spread along uRight and uUp in the world before projection, so it faces the viewer
// when these are the camera's own axes, and still shrinks with distance. Both must be unit length
// for aPosSize.w to be the half side. With position (0, 1, 0), size 0.2 and the plain x and y
// axes, corner (1, 1) lands at (0.2, 1.2, 0). One pair of axes serves the whole draw call, so
// particles do not spin individually.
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

// Two ramps overlap here: the colour goes from white at the centre to the particle's own at r =
// 0.6, while alpha holds until 0.55 and reaches 0 at r = 1. So r = 0.3 is half white and fully
// opaque as far as vColor.a allows, and r = 0.775 has the pure colour at half alpha. The discard
// drops the quad's corners, and whole particles whose alpha has run out, before they can touch the
// colour or depth buffer.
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

// Positions are in pixels from the top left with y downward, hence the flipped y: on an 800 by 600
// screen, (200, 150) becomes (-0.5, 0.5). Depth is 0 for every vertex, so overlapping elements are
// ordered by when they are drawn. With w fixed at 1 the texture coordinates run linearly over the
// screen, which the fragment shader needs to recover a quad's height from their slope. aParams is
// interpolated, so all vertices of a quad must carry the same values; the shader compares codes
// against halves such as 1.5 to tolerate rounding.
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

// The interface's fragment shaders, one program per kind of sprite, so that each pixel does only
// its own sprite's work. The renderer puts `#define SPRITE n` (the UiSprite value) before a
// sprite's program, `#define TEXT` before the texts' (glyphs from the font atlas) and `#define
// ANY` before the program that draws any item, as its quad says: the quads filled in part, and
// everything in the frames before the others are ready. Params: x the shape (0 square, 1
// rounded, 2 circle, 3 ring, 4 star, 5 heart, 10 text glyph), y the fill method (0 from the left,
// 1 from the bottom, 2 clockwise from the top), z the fill amount, w the width-to-height ratio of
// the quad. A square is its colour: no shape test, no blending where it is opaque.
inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
out vec4 fragColor;
#if defined(TEXT) || defined(ANY)
uniform sampler2D uFont;
#endif
#ifdef TEXT
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * texture(uFont, vUv).r);
}
#elif SPRITE == 0
void main() {
    fragColor = vColor;
}
#else
uniform vec2 uScreen;
#if defined(ANY) || SPRITE == 4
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
#endif
#if defined(ANY) || SPRITE == 5
float Heart(vec2 p) {
    p.x = abs(p.x);
    if (p.y + p.x > 1.0) return length(p - vec2(0.25, 0.75)) - 0.35355;
    vec2 a = p - vec2(0.0, 1.0);
    vec2 b = p - 0.5 * max(p.x + p.y, 0.0);
    return sqrt(min(dot(a, a), dot(b, b))) * sign(p.x - p.y);
}
#endif
// The signed distance of the pixel from the sprite's edge, in the quad's height; `heightPixels`
// is the quad's height in pixels.
float Rounded(float heightPixels) {
    // Corners no rounder than 6 % of the screen's shorter side: a large panel has the corners of
    // a large button, not of a pebble.
    float aspect = vParams.w;
    vec2 q = (vUv - 0.5) * vec2(aspect, 1.0);
    float r = min(0.28 * min(aspect, 1.0), 0.06 * min(uScreen.x, uScreen.y) / heightPixels);
    vec2 b = vec2(aspect, 1.0) * 0.5 - r;
    vec2 e = abs(q) - b;
    return length(max(e, 0.0)) + min(max(e.x, e.y), 0.0) - r;
}
float Circle() {
    return length(vUv - 0.5) - 0.5;
}
float Ring() {
    return abs(length(vUv - 0.5) - 0.4) - 0.1;
}
#if defined(ANY) || SPRITE == 4
float StarShape() {
    vec2 c = vUv - 0.5;
    return Star(vec2(c.x, -c.y + 0.04), 0.5, 0.45);
}
#endif
#if defined(ANY) || SPRITE == 5
float HeartShape() {
    vec2 c = vUv - 0.5;
    return Heart(vec2(c.x * 1.3, (0.5 - c.y) * 1.15 - 0.08)) / 1.3;
}
#endif
void main() {
#if defined(ANY) || SPRITE == 1
    // The quad's height in pixels, from how fast v changes across the screen.
    float heightPixels = 1.0 / max(length(vec2(dFdx(vUv.y), dFdy(vUv.y))), 1e-6);
#endif
#ifdef ANY
    if (vParams.x > 9.5) {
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
    float shape = vParams.x;
    float d = -1.0;
    if (shape < 0.5) {
        d = -1.0;
    } else if (shape < 1.5) {
        d = Rounded(heightPixels);
    } else if (shape < 2.5) {
        d = Circle();
    } else if (shape < 3.5) {
        d = Ring();
    } else if (shape < 4.5) {
        d = StarShape();
    } else {
        d = HeartShape();
    }
#elif SPRITE == 1
    float d = Rounded(heightPixels);
#elif SPRITE == 2
    float d = Circle();
#elif SPRITE == 3
    float d = Ring();
#elif SPRITE == 4
    float d = StarShape();
#else
    float d = HeartShape();
#endif
    float w = max(fwidth(d), 1e-4);
    float alpha = clamp(0.5 - d / w, 0.0, 1.0);
    if (alpha <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
}
#endif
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

// The point's square is treated as the front of a ball: p runs from -1 to 1, and the height toward
// the viewer follows from x and y. Dropping r2 > 1 cuts the circle and also keeps the square
// root's argument from going negative. gl_PointCoord grows downward, so y is negated to make the
// top face up. The light direction is fixed relative to the screen, so shading does not change as
// the camera turns; it ranges from 0.55 to 1 and is about 0.78 at the centre. Fog is one amount
// for the whole draw call, and the dot is opaque.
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
