#include "engine/render/ProceduralMesh.h"

#include <cmath>

#include "engine/core/Math.h"

namespace hw {

namespace {

struct ProfilePoint {
    float r, y;    // distance from the axis and height
    float nr, ny;  // normal in the same plane
};

void AddVertex(MeshData& m, Vec3 p, Vec3 n) {
    m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

// Sweeps a profile, listed from the bottom of the axis to the top, once around the y axis.
MeshData Lathe(const std::vector<ProfilePoint>& profile, int segments) {
    MeshData m;
    const auto rings = static_cast<uint32_t>(profile.size());
    const auto cols = static_cast<uint32_t>(segments + 1);
    for (const ProfilePoint& p : profile)
        for (int j = 0; j <= segments; ++j) {
            const float a = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const float c = std::cos(a), s = std::sin(a);
            AddVertex(m, Vec3(p.r * c, p.y, p.r * s),
                      glm::normalize(Vec3(p.nr * c, p.ny, p.nr * s)));
        }
    for (uint32_t i = 0; i + 1 < rings; ++i) {
        const ProfilePoint &lo = profile[i], &hi = profile[i + 1];
        if (lo.r == hi.r && lo.y == hi.y) continue;  // a crease: same place, new normal
        for (uint32_t j = 0; j < cols - 1; ++j) {
            const uint32_t a = i * cols + j, b = a + 1, c = a + cols, d = c + 1;
            // Where a ring shrinks to a point (a pole, the middle of a cap) one of the quad's two
            // triangles has no area: leave it out.
            if (lo.r > 0) m.indices.insert(m.indices.end(), {a, c, b});
            if (hi.r > 0) m.indices.insert(m.indices.end(), {b, c, d});
        }
    }
    return m;
}

void AddArc(std::vector<ProfilePoint>& out, float centreY, float radius, float from, float to,
            int steps) {
    for (int i = 0; i <= steps; ++i) {
        const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
        out.push_back(
            {radius * std::cos(a), centreY + radius * std::sin(a), std::cos(a), std::sin(a)});
    }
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

}  // namespace

MeshData MakeMesh(MeshShape shape, int detail) {
    const int segments = detail < 3 ? 3 : detail;
    const int arcSteps = segments / 4 < 2 ? 2 : segments / 4;
    std::vector<ProfilePoint> p;
    switch (shape) {
        case MeshShape::box:
            return Box();
        case MeshShape::plane:
            return Plane();
        case MeshShape::sphere:
            AddArc(p, 0, 0.5f, -kPi / 2, kPi / 2, 2 * arcSteps);
            break;
        case MeshShape::capsule:
            AddArc(p, -0.5f, 0.5f, -kPi / 2, 0, arcSteps);
            AddArc(p, 0.5f, 0.5f, 0, kPi / 2, arcSteps);
            break;
        case MeshShape::cylinder:
            p = {{0, -0.5f, 0, -1},  {0.5f, -0.5f, 0, -1}, {0.5f, -0.5f, 1, 0},
                 {0.5f, 0.5f, 1, 0}, {0.5f, 0.5f, 0, 1},   {0, 0.5f, 0, 1}};
            break;
        case MeshShape::cone:
            p = {{0, -0.5f, 0, -1},
                 {0.5f, -0.5f, 0, -1},
                 {0.5f, -0.5f, 1, 0.5f},
                 {0, 0.5f, 1, 0.5f}};
            break;
    }
    return Lathe(p, segments);
}

}  // namespace hw
