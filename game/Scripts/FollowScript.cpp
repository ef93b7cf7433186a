/*
 * Registers the follower under its name, with `FollowIt` as its described field.
 */
#include "Scripts/FollowScript.h"

#include "engine/core/World.h"

void FollowScript::Describe(hw::TypeBuilder<FollowScript>& t) {
    t.Name("FollowScript").Field("FollowIt", &FollowScript::FollowIt);
}

HW_REGISTER_COMPONENT(FollowScript);
