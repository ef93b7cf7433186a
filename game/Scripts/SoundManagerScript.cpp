#include "Scripts/SoundManagerScript.h"

#include <string>

#include "engine/core/World.h"

void SoundManagerScript::OnCreate() {
    // A copy goes at once, so that the components of its scene that look up the tag
    // "SoundManager" while they are created find the surviving player.
    instance(GetWorld()).Claim(*this, hw::LaterInstance::removesItsObject);
}

namespace {
constexpr const char* kSoundOnKey = "SoundOn";
}  // namespace

bool SoundManagerScript::SoundOn(hw::World& world) {
    const hw::Store& store = world.GetStore();
    return !store.HasKey(kSoundOnKey) || store.GetInt(kSoundOnKey) != 0;
}

void SoundManagerScript::SetSoundOn(hw::World& world, bool on) {
    world.GetStore().SetInt(kSoundOnKey, on ? 1 : 0);
}

void SoundManagerScript::PlaySFXClip(int index) {
    if (index < 0 || index >= static_cast<int>(audioSources.size()) ||
        !audioSources[static_cast<size_t>(index)]) {
        GetLog().Error("no audio source at sound index " + std::to_string(index));
        return;
    }
    if (!SoundOn(GetWorld())) return;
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
