// The small interfaces behind which the engine's backends sit. The core calls them at fixed points
// of the frame; the physics library, the window and the headless recorders implement them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameTime.h"

namespace hw {

class World;

// The physics world. Step runs in the physics phase, after the per-step moments: it brings the
// physics world up to date with the scene, simulates one fixed step and delivers the contacts.
// Sync only brings it up to date; a scene load calls it, so that the scene's colliders join while
// the scene loads rather than in its first step.
class PhysicsSystem {
  public:
    virtual ~PhysicsSystem() = default;
    virtual void Step(Micros step) = 0;
    virtual void Sync() = 0;
};

// Draws the world once per frame, after the tweens and before removals.
class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void Render(World& world) = 0;
};

// Plays sound clips. Each audio source has its own voice: playing it again restarts it.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual void Play(int voice, const std::string& clip, float volume) = 0;
    virtual void SetPaused(bool paused) = 0;
};

// Headless audio: remembers what played lately, so that tests can see it. It keeps the last
// kKept sounds at most (at least half as many once it is full), in room taken at the first
// sound, so that a run of thousands of levels does not grow.
class RecordingAudio : public AudioOutput {
  public:
    static constexpr size_t kKept = 2048;
    struct Played {
        int64_t frame;
        int voice;
        std::string clip;
    };
    explicit RecordingAudio(const World* world = nullptr) : world_(world) {}
    void Play(int voice, const std::string& clip, float volume) override;
    void SetPaused(bool paused) override { paused_ = paused; }
    const std::vector<Played>& History() const { return played_; }
    bool Paused() const { return paused_; }
    void Clear() { played_.clear(); }

  private:
    const World* world_;
    std::vector<Played> played_;
    bool paused_ = false;
};

}  // namespace hw
