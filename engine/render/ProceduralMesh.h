// Triangle meshes of the mesh renderer's flat-faced shapes, built once when the renderer starts:
// the box fills a unit box centred on the origin, the plane lies flat at y = 0 facing up. The
// round shapes have no mesh: the renderer ray-casts them.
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

MeshData MakeBox();
MeshData MakePlane();

}  // namespace hw
