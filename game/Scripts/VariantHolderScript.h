// Shows one of the alternative decorations of a level (its direct children, at least five): the
// one the active scene's build index selects, in a cycle of five. Chosen once, at creation.
#pragma once

#include "engine/core/Component.h"

class VariantHolderScript : public hw::Component {
  public:
    void OnCreate() override;
    void ActivateOne();

    static void Describe(hw::TypeBuilder<VariantHolderScript>& t);
};
