// What the renderer draws in one frame, gathered from the world without touching any graphics
// library: the mesh instances grouped by shape (with colour and transform), outlines,
// soft blob shadows on the surfaces below objects, and live particles. Built once per frame in the
// render phase; the window's renderer uploads it, tests read it.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"

namespace hw {

class World;
class GameObject;

inline constexpr int kMeshShapeCount = 6;

struct MeshInstance {
    Mat4 model;  // maps the shape's unit mesh (centred, one unit across) to the world
    Vec4 color;
    const GameObject* object = nullptr;
};

struct OutlineInstance {
    Mat4 model;
    Vec4 color;
    float width = 0;  // world units
};

struct ShadowBlob {
    Vec3 center;         // on the receiving surface, lifted a hair above it
    Vec2 radius{0, 0};   // along x and along z: a long object drops a long blob
    float strength = 0;  // 0..1 darkness at the centre
};

struct ParticleSprite {
    Vec3 position;
    float size = 0;
    Vec4 color;
};

struct DrawList {
    Vec3 lightDirection{0, -1, 0};  // direction the light travels, unit length
    std::array<std::vector<MeshInstance>, kMeshShapeCount> meshes;       // by MeshShape
    std::array<std::vector<OutlineInstance>, kMeshShapeCount> outlines;  // by MeshShape
    std::vector<ShadowBlob> shadows;
    std::vector<ParticleSprite> particles;

    void Clear();
    size_t MeshCount() const;
};

struct ViewFrustum;

// Fills `out` (reusing its storage) with everything visible in the world this frame; with a
// view, only the meshes and outlines in it (and the blobs that may show in it). Reads the
// world's moved objects, so that the renderers' caches follow them.
void BuildDrawList(World& world, DrawList& out, const ViewFrustum* view = nullptr);

}  // namespace hw
