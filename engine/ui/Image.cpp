#include "engine/ui/Image.h"

namespace hw {

void Image::Describe(TypeBuilder<Image>& t) {
    t.Name("Image")
        .Field("enabled", &Image::enabled)
        .Field("color", &Image::color)
        .Field("sprite", &Image::sprite)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillMethod", &Image::fillMethod);
}

HW_REGISTER_COMPONENT(Image);

}  // namespace hw
