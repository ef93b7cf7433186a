#include "engine/render/MeshRenderer.h"

namespace hw {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
    t.Name("MeshRenderer")
        .Field("enabled", &MeshRenderer::enabled)
        .Field("mesh", &MeshRenderer::mesh)
        .Field("material", &MeshRenderer::material)
        .Field("size", &MeshRenderer::size)
        .Field("center", &MeshRenderer::center)
        .Field("shadow", &MeshRenderer::shadow);
}

HW_REGISTER_COMPONENT(MeshRenderer);

}  // namespace hw
