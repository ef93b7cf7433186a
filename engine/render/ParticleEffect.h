// A burst of particles that game code plays; it shows for `duration` seconds of game time from
// the moment Play is called. The renderer draws it; headless runs keep the count of plays.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ShownList.h"

namespace hw {

class ParticleEffect : public Component {
  public:
    Vec4 color{1, 0.9f, 0.3f, 1};
    int count = 16;
    float duration = 0.6f;
    float speed = 3.0f;
    float size = 0.15f;

    void Play();
    bool IsPlaying() const;
    int PlayCount() const { return plays_; }
    // Game time of the last Play, in seconds (negative before the first).
    double StartedAt() const { return startedAt_; }

    static void Describe(TypeBuilder<ParticleEffect>& t);

    void OnRemove() override { shown_.Hide(); }

    // The effects of a world played lately: those that may be playing. The draw list drops the
    // ones that have finished.
    static const std::vector<ParticleEffect*>& Played(World& world) {
        return ShownEntry<ParticleEffect>::All(world);
    }
    void ForgetPlayed() { shown_.Hide(); }

  private:
    int plays_ = 0;
    double startedAt_ = -1;
    friend class ShownEntry<ParticleEffect>;
    ShownEntry<ParticleEffect> shown_{this};
};

}  // namespace hw
