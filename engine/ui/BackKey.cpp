/*
 * Passes the back key on to InvokeBound, naming its own object as the caller, and describes the
 * bound fields for scene files.
 */
#include "engine/ui/BackKey.h"

#include "engine/ui/Button.h"

namespace hw {

void BackKey::OnBack() {
    InvokeBound(GetWorld(), target.Get(), method, argument, Object().Name());
}

void BackKey::Describe(TypeBuilder<BackKey>& t) {
    t.Name("BackKey")
        .Field("target", &BackKey::target)
        .Field("method", &BackKey::method)
        .Field("argument", &BackKey::argument);
}

HW_REGISTER_COMPONENT(BackKey);

}  // namespace hw
