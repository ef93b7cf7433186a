// Small scenes for the game's tests: a sound player with its eleven sources, and running frames.
#pragma once

#include <algorithm>
#include <string>

#include "GameConstants.h"
#include "Scripts/SoundManagerScript.h"
#include "app/Runner.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/AudioSource.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneLoader.h"

namespace gametest {

// A sound player tagged "SoundManager" whose source i plays the clip "sfx<i>".
inline hw::GameObject& AddSoundPlayer(hw::World& world, const std::string& name) {
    hw::GameObject& player = world.CreateObject(name);
    player.SetTag("SoundManager");
    auto& script = player.Add<SoundManagerScript>();
    for (int i = 0; i < 11; ++i) {
        hw::GameObject& source = world.CreateObject("Source" + std::to_string(i), &player);
        auto& audio = source.Add<hw::AudioSource>();
        audio.clip = "sfx" + std::to_string(i);
        script.audioSources.push_back(source.GetRef<hw::AudioSource>());
    }
    return player;
}

inline hw::RecordingAudio& Recorded(hw::World& world) {
    return dynamic_cast<hw::RecordingAudio&>(world.Audio());
}

// Number of times the sound player's source `index` (the clip "sfx<index>") has played.
inline int Plays(hw::World& world, int index) {
    const std::string clip = "sfx" + std::to_string(index);
    int n = 0;
    for (const auto& p : Recorded(world).History()) n += p.clip == clip;
    return n;
}

// Loads the shipped scene `index` into a headless world with physics and the game's scenes
// registered, on a 540 x 960 screen.
inline bool StartShippedScene(hw::World& world, int index) {
    hw::InstallPhysics(world);
    hw::SceneErrors errors;
    hw::RegisterScenes(world, hw::Assets::Of(world), errors);
    world.SetScreenSize(hw::Vec2(540, 960));
    return world.LoadSceneNow(index);
}

// The object at a path of names from a root of the world ("Canvas/WinPanel/PopUp"), or nullptr.
inline hw::GameObject* At(hw::World& world, const std::string& path) {
    hw::GameObject* found = nullptr;
    size_t from = 0;
    while (from <= path.size()) {
        const size_t to = std::min(path.find('/', from), path.size());
        const std::string name = path.substr(from, to - from);
        hw::GameObject* next = nullptr;
        if (!found) {
            for (hw::GameObject* root : world.Roots())
                if (root->Name() == name) next = root;
        } else {
            for (hw::GameObject* child : found->Children())
                if (child->Name() == name) next = child;
        }
        if (!next) return nullptr;
        found = next;
        from = to + 1;
    }
    return found;
}

// Runs frames of 1/60 s until `seconds` of game time have passed.
inline void RunSeconds(hw::World& world, double seconds) {
    const hw::Micros until = world.Time().Now() + hw::ToMicros(seconds);
    while (world.Time().Now() < until) hw::RunHeadlessFrames(world, 1);
}

}  // namespace gametest
