#include "Scripts/SoundManagerScript.h"

#include <string>

#include "engine/core/World.h"

hw::ObjectRef SoundManagerScript::instance;

void SoundManagerScript::OnCreate() {
    hw::GameObject& self = Object();
    if (!instance) {
        instance = self.Handle();
        GetWorld().KeepAcrossLoads(self);
    } else if (instance.Get() != &self) {
        // Deactivated at once, so that the components of this scene that look up the tag
        // "SoundManager" while they are created find the surviving player, not this copy.
        self.SetActive(false);
        Destroy(self);
    }
}

void SoundManagerScript::PlaySFXClip(int index) {
    if (index < 0 || index >= static_cast<int>(audioSources.size()) ||
        !audioSources[static_cast<size_t>(index)]) {
        GetLog().Error("no audio source at sound index " + std::to_string(index));
        return;
    }
    audioSources[static_cast<size_t>(index)]->Play();
    GetWorld().GetTrace().Event("sound", {{"index", index}});
}

void SoundManagerScript::Describe(hw::TypeBuilder<SoundManagerScript>& t) {
    // Created before every other component of its scene, so that a duplicate is gone before
    // they look the sound player up.
    t.Name("SoundManagerScript")
        .CreationOrder(-100)
        .Field("audioSources", &SoundManagerScript::audioSources)
        .Method("PlaySFXClip", &SoundManagerScript::PlaySFXClip);
}

HW_REGISTER_COMPONENT(SoundManagerScript);
