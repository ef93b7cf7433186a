// The view volume of a camera as six planes, for culling things by their bounding spheres. Made
// by the renderer from the view-projection matrix in the render phase; the draw list culls the
// mesh renderers with it before it reads their objects, and the renderer culls what is left.
#pragma once

#include <array>
#include <glm/gtc/matrix_access.hpp>

#include "engine/core/Math.h"

namespace hw {

struct ViewFrustum {
    std::array<Vec4, 6> planes{};  // normals inwards, unit length

    static ViewFrustum FromViewProjection(const Mat4& m) {
        ViewFrustum f;
        for (int i = 0; i < 3; ++i) {
            f.planes[2 * i] = glm::row(m, 3) + glm::row(m, i);
            f.planes[2 * i + 1] = glm::row(m, 3) - glm::row(m, i);
        }
        for (Vec4& p : f.planes) p /= glm::length(Vec3(p));
        return f;
    }

    bool Outside(Vec3 centre, float radius) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), centre) + p.w < -radius) return true;
        return false;
    }
};

}  // namespace hw
