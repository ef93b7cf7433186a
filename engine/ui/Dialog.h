// A question asked over the screen ("Quit?"): `Open` shows the dialog's object, `Close` hides it
// again; buttons bind to both. The dialog's object is drawn above the screen it asks about (a
// canvas of a higher sort order, or the screen's last child), with a backdrop image that blocks
// the pointer, so nothing beneath is pressed while it is open, and a cancel button marked
// `backKey`, so the back key answers "no". It starts closed (its object inactive) in the scene.
#pragma once

#include "engine/core/Component.h"

namespace hw {

class Dialog : public Component {
  public:
    void Open();
    void Close();
    bool IsOpen() const { return Object().ActiveInHierarchy(); }

    static void Describe(TypeBuilder<Dialog>& t);
};

}  // namespace hw
