#include "engine/ui/Text.h"

namespace hw {

void Text::Describe(TypeBuilder<Text>& t) {
    t.Name("Text")
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("color", &Text::color)
        .Field("alignment", &Text::alignment);
}

HW_REGISTER_COMPONENT(Text);

}  // namespace hw
