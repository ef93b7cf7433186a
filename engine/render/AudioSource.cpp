/*
 * Plays a source's clip through its world's audio, on a voice number taken at the first Play and
 * kept afterwards.
 */
#include "engine/render/AudioSource.h"

#include "engine/core/World.h"

namespace hw {

namespace {
// Shared by all sources, so each one gets a different number.
int g_nextVoice = 0;
}

void AudioSource::Play() {
    if (voice_ < 0) voice_ = g_nextVoice++;
    GetWorld().Audio().Play(voice_, clip, volume);
}

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    t.Name("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Method("Play", &AudioSource::Play);
}

HW_REGISTER_COMPONENT(AudioSource);

}  // namespace hw
