// The game's one sound-effect player: the first one created survives scene loads, a later one
// (brought by another scene) removes itself before the components of its scene look it up.
// PlaySFXClip(i) restarts the audio source at index i, unless the player has turned the sound
// off: that choice is stored under "SoundOn" (0 off, 1 on; absent, as on a fresh install, on).
#pragma once

#include <vector>

#include "engine/core/ClassInstance.h"
#include "engine/core/Component.h"
#include "engine/render/AudioSource.h"

class SoundManagerScript : public hw::Component {
  public:
    std::vector<hw::Ref<hw::AudioSource>> audioSources;
    // The class-wide instance: the object of the world's surviving sound player.
    static hw::ClassInstance<SoundManagerScript, hw::GameObject>& instance(hw::World& world) {
        return hw::ClassInstance<SoundManagerScript, hw::GameObject>::Of(world);
    }

    void OnCreate() override;
    void PlaySFXClip(int index);

    // The player's sound setting, read from and written to the stored settings.
    static bool SoundOn(hw::World& world);
    static void SetSoundOn(hw::World& world, bool on);

    static void Describe(hw::TypeBuilder<SoundManagerScript>& t);
};
