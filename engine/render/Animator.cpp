/*
 * Registers the Animator component; its methods are inline in the header.
 */
#include "engine/render/Animator.h"

namespace hw {
HW_REGISTER_COMPONENT(Animator);
}
