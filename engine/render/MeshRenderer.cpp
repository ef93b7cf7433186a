/*
 * Registers the mesh renderer's fields by name and resolves its material name to a colour, which
 * it remembers between calls.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/MaterialLibrary.h"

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

Vec4 MeshRenderer::Color(const MaterialLibrary& library) const {
    // The library pointer starts as null, so the first call looks the colour up.
    if (colorLibrary_ == &library && colorVersion_ == library.Version() &&
        colorOf_ == material.name)
        return color_;
    if (const MaterialDef* m = library.Find(material.name))
        color_ = m->color;
    else if (const MaterialDef* d = library.Find("Default"))
        color_ = d->color;
    else
        color_ = Vec4(0.8f, 0.8f, 0.8f, 1);
    // The keys are stored for a fallback colour too, so an unknown name isn't searched for again
    // until the library's version grows.
    colorOf_ = material.name;
    colorLibrary_ = &library;
    colorVersion_ = library.Version();
    return color_;
}

HW_REGISTER_COMPONENT(MeshRenderer);

}  // namespace hw
