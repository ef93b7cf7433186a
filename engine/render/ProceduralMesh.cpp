/*
 * Builds the box and the plane as lists of vertices with normals, plus triangle indices.
 */
#include "engine/render/ProceduralMesh.h"

#include <cmath>

#include "engine/core/Math.h"

namespace hw {

namespace {

void AddVertex(MeshData& m, Vec3 p, Vec3 n) {
    m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

}  // namespace

MeshData MakeBox() {
    MeshData m;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // Picks an axis u lying in the face; with v = n x u, u x v points back along n, so the
        // corners below run counter-clockwise seen from outside. For n = +x, u is +y and v is +z.
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        const Vec3 v = glm::cross(n, u);
        // Each face adds its own four vertices, since a shared corner could carry only one normal.
        const auto base = static_cast<uint32_t>(m.VertexCount());
        const Vec3 c = 0.5f * n;
        AddVertex(m, c - 0.5f * u - 0.5f * v, n);
        AddVertex(m, c + 0.5f * u - 0.5f * v, n);
        AddVertex(m, c + 0.5f * u + 0.5f * v, n);
        AddVertex(m, c - 0.5f * u + 0.5f * v, n);
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

MeshData MakePlane() {
    MeshData m;
    const Vec3 n(0, 1, 0);
    AddVertex(m, Vec3(-0.5f, 0, -0.5f), n);
    AddVertex(m, Vec3(-0.5f, 0, 0.5f), n);
    AddVertex(m, Vec3(0.5f, 0, 0.5f), n);
    AddVertex(m, Vec3(0.5f, 0, -0.5f), n);
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

}  // namespace hw
