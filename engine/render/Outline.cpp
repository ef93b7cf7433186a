#include "engine/render/Outline.h"

namespace hw {

void Outline::Describe(TypeBuilder<Outline>& t) {
    t.Name("Outline")
        .Field("enabled", &Outline::enabled)
        .Field("color", &Outline::color)
        .Field("width", &Outline::width);
}

HW_REGISTER_COMPONENT(Outline);

}  // namespace hw
