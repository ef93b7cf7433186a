// Triangle meshes of the mesh renderer's shapes, each filling a unit box centred on the origin
// (the capsule is one unit across and two high, the plane lies flat at y = 0 facing up). Built once
// when the renderer starts; `detail` is the number of segments around the round shapes.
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

MeshData MakeMesh(MeshShape shape, int detail);

}  // namespace hw
