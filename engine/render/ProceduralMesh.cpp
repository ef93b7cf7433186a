#include "engine/render/ProceduralMesh.h"

#include <cmath>

#include "engine/core/Math.h"

namespace hw {

namespace {

void AddVertex(MeshData& m, Vec3 p, Vec3 n) {
    m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

MeshData Box() {
    MeshData m;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        const Vec3 v = glm::cross(n, u);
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

MeshData Plane() {
    MeshData m;
    const Vec3 n(0, 1, 0);
    AddVertex(m, Vec3(-0.5f, 0, -0.5f), n);
    AddVertex(m, Vec3(-0.5f, 0, 0.5f), n);
    AddVertex(m, Vec3(0.5f, 0, 0.5f), n);
    AddVertex(m, Vec3(0.5f, 0, -0.5f), n);
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

// The eight corners of a box one unit across and `height` high, shared by its faces; each corner's
// normal points out through it.
MeshData Hull(float height) {
    MeshData m;
    for (uint32_t i = 0; i < 8; ++i) {
        const Vec3 p((i & 1) ? 0.5f : -0.5f, ((i & 2) ? 0.5f : -0.5f) * height,
                     (i & 4) ? 0.5f : -0.5f);
        AddVertex(m, p, glm::normalize(p));
    }
    // Each face by its corners, then both triangles turned to face outwards.
    const uint32_t faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                  {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    auto corner = [&m](uint32_t i) {
        return Vec3(m.vertices[i * 6], m.vertices[i * 6 + 1], m.vertices[i * 6 + 2]);
    };
    for (const auto& f : faces) {
        const Vec3 centre = 0.25f * (corner(f[0]) + corner(f[1]) + corner(f[2]) + corner(f[3]));
        const bool outwards =
            glm::dot(glm::cross(corner(f[1]) - corner(f[0]), corner(f[2]) - corner(f[0])), centre) >
            0;
        if (outwards)
            m.indices.insert(m.indices.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
        else
            m.indices.insert(m.indices.end(), {f[0], f[2], f[1], f[0], f[3], f[2]});
    }
    return m;
}

}  // namespace

MeshData MakeMesh(MeshShape shape) {
    switch (shape) {
        case MeshShape::box:
            return Box();
        case MeshShape::plane:
            return Plane();
        case MeshShape::capsule:
            return Hull(2);
        case MeshShape::sphere:
        case MeshShape::cylinder:
        case MeshShape::cone:
            break;
    }
    return Hull(1);
}

}  // namespace hw
