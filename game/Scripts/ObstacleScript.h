// An obstacle on the track: an egg (tagged "Egg", loose or a flock member, hatched or not) that
// enters its trigger is destroyed at the end of the frame, and the flock is re-laid so that the
// survivors close up in their old order. Its `puff`, when set, bursts where the egg was, so the
// loss is seen.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"
#include "engine/render/ParticleEffect.h"

class SoundManagerScript;

enum class ObstacleType { Collision = 0 };

HW_ENUM_NAMES(ObstacleType, "Collision");

class ObstacleScript : public hw::Component {
  public:
    ObstacleType type = ObstacleType::Collision;
    hw::Ref<SoundManagerScript> sound;
    hw::Ref<hw::ParticleEffect> puff;

    void OnCreate() override;
    void OnTriggerEnter(hw::Collider& other) override;

    static void Describe(hw::TypeBuilder<ObstacleScript>& t);
};
