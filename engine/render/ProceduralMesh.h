// Triangle meshes of the mesh renderer's shapes, built once when the renderer starts. The box and
// the plane are drawn as they are: the box fills a unit box centred on the origin, the plane lies
// flat at y = 0 facing up. A round shape (sphere, capsule, cylinder, cone) is drawn through the
// box around it, eight corners one unit across (the capsule's two high), whose pixels the renderer
// ray-casts against the exact shape.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/MeshRenderer.h"

namespace hw {

struct MeshData {
    std::vector<float> vertices;    // x y z, nx ny nz per vertex
    std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
    size_t VertexCount() const { return vertices.size() / 6; }
};

MeshData MakeMesh(MeshShape shape);

}  // namespace hw
