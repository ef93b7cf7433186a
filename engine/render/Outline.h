// The outline highlight of an object's meshes and of its children's (down to a child with an
// outline of its own), switched on and off by game code.
#pragma once

#include "engine/core/Component.h"

namespace hw {

class Outline : public Component {
  public:
    bool enabled = true;
    Vec4 color{1, 1, 1, 1};
    float width = 0.06f;

    static void Describe(TypeBuilder<Outline>& t);

    // The meshes below may now be covered by another outline.
    void OnCreate() override;
    void OnRemove() override;
};

}  // namespace hw
