/*
 * Opening and closing only switch the object's active state, which `IsOpen` reads back, so no
 * separate flag exists.
 */
#include "engine/ui/Dialog.h"

#include "engine/core/World.h"

namespace hw {

void Dialog::Open() {
    Object().SetActive(true);
}

void Dialog::Close() {
    Object().SetActive(false);
}

void Dialog::Describe(TypeBuilder<Dialog>& t) {
    t.Name("Dialog").Method("Open", &Dialog::Open).Method("Close", &Dialog::Close);
}

HW_REGISTER_COMPONENT(Dialog);

}  // namespace hw
