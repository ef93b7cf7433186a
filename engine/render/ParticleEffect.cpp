/*
 * Starts a particle burst and times it against the game clock; playing again restarts the time.
 */
#include "engine/render/ParticleEffect.h"

#include "engine/core/World.h"

namespace hw {

void ParticleEffect::Play() {
    ++plays_;
    startedAt_ = Time().NowSeconds();
    shown_.Show();
    GetWorld().GetTrace().Event("effect", {{"object", Object().Name()}});
}

bool ParticleEffect::IsPlaying() const {
    // The first test keeps an unplayed effect silent: with the initial -1, a 2 s effect would
    // otherwise count as playing at 0.5 s.
    return startedAt_ >= 0 && Time().NowSeconds() - startedAt_ < duration;
}

void ParticleEffect::Describe(TypeBuilder<ParticleEffect>& t) {
    t.Name("ParticleEffect")
        .Field("color", &ParticleEffect::color)
        .Field("count", &ParticleEffect::count)
        .Field("duration", &ParticleEffect::duration)
        .Field("speed", &ParticleEffect::speed)
        .Field("size", &ParticleEffect::size)
        .Method("Play", &ParticleEffect::Play);
}

HW_REGISTER_COMPONENT(ParticleEffect);

}  // namespace hw
