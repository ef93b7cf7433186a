/*
 * Gives out one shared material library, constructed on the first call.
 */
#include "engine/render/MaterialLibrary.h"

namespace hw {

MaterialLibrary& MaterialLibrary::Global() {
    static MaterialLibrary library;
    return library;
}

}  // namespace hw
