/*
 * Hides the holder's children, then activates the one picked from the active scene's index; a pick
 * with no such child logs an error and leaves them hidden.
 */
#include "Scripts/VariantHolderScript.h"

#include <string>

#include "engine/core/World.h"

void VariantHolderScript::OnCreate() {
    ActivateOne();
}

void VariantHolderScript::ActivateOne() {
    hw::GameObject& holder = Object();
    for (int i = 0; i < holder.ChildCount(); ++i) holder.Child(i)->SetActive(false);
    // Level n is scene n + 2, so consecutive levels show consecutive variants.
    const int buildIndex = GetWorld().ActiveSceneIndex();
    // Index 3 gives child 2 and index 6 wraps to child 0; index 0 gives -1, which the range test
    // below catches.
    const int chosen = (buildIndex - 1) % 5;
    if (chosen < 0 || chosen >= holder.ChildCount()) {
        GetLog().Error("variant holder \"" + holder.Name() + "\" has no variant " +
                       std::to_string(chosen));
        return;
    }
    holder.Child(chosen)->SetActive(true);
}

void VariantHolderScript::Describe(hw::TypeBuilder<VariantHolderScript>& t) {
    t.Name("VariantHolderScript").Method("ActivateOne", &VariantHolderScript::ActivateOne);
}

HW_REGISTER_COMPONENT(VariantHolderScript);
