// Answers the back key (Escape, the phone's back button) with an operation bound in the scene
// file, like a button's, without anything to see or press: a screen whose back key should ask
// first ("Quit?") opens its dialog this way. It takes the key as the topmost widget that answers
// it does (engine/ui/Interactive.h), so a dialog's own cancel button drawn above it comes first.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Interactive.h"

namespace hw {

class BackKey : public Component, public Interactive {
  public:
    ObjectRef target;
    std::string method;
    int argument = 0;

    bool HitTest(Vec2) const override { return false; }
    bool AnswersBack() const override { return true; }
    void OnBack() override;

    static void Describe(TypeBuilder<BackKey>& t);
};

}  // namespace hw
