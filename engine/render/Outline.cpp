/*
 * Registers the outline's fields and, when an outline is created or removed, invalidates the draw
 * caches from its object downwards.
 */
#include "engine/render/Outline.h"

#include "engine/render/MeshDrawCache.h"

namespace hw {

void Outline::Describe(TypeBuilder<Outline>& t) {
    t.Name("Outline")
        .Field("enabled", &Outline::enabled)
        .Field("color", &Outline::color)
        .Field("width", &Outline::width);
}

void Outline::OnCreate() {
    ForgetDrawCaches(Object());
}

void Outline::OnRemove() {
    ForgetDrawCaches(Object());
}

HW_REGISTER_COMPONENT(Outline);

}  // namespace hw
