// Tweens: values animated from their current value to a target over a duration of game time.
// The loop advances them in its tween phase, in the order they were started, so that when several
// tweens drive one value the one started last determines it. A tween whose target object is gone
// dies quietly; killing one never runs its completion action.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/GameTime.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace hw {

class Component;
class GameObject;

enum class Ease { OutQuad, Linear, InOutQuad };
float Evaluate(Ease ease, float t);

class TweenSystem;

// A handle to a started tween; empty (and harmless) once the tween has completed or been killed.
class TweenHandle {
  public:
    TweenHandle() = default;
    TweenHandle& SetEase(Ease ease);
    TweenHandle& OnStart(std::function<void()> action);
    TweenHandle& OnComplete(std::function<void()> action);
    void Kill();
    void Pause();
    void Play();
    bool IsActive() const;
    bool IsPlaying() const;

  private:
    friend class TweenSystem;
    TweenHandle(TweenSystem* system, uint32_t index, uint32_t generation)
        : system_(system), index_(index), generation_(generation) {}
    TweenSystem* system_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

class TweenSystem {
  public:
    enum class Space { World, Local };

    TweenHandle Move(GameObject& target, Vec3 to, double duration, Space space = Space::World);
    // One coordinate (0 x, 1 y, 2 z) of the position.
    TweenHandle MoveAxis(GameObject& target, int axis, float to, double duration,
                         Space space = Space::World);
    TweenHandle MoveX(GameObject& t, float to, double d) { return MoveAxis(t, 0, to, d); }
    TweenHandle MoveY(GameObject& t, float to, double d) { return MoveAxis(t, 1, to, d); }
    TweenHandle MoveZ(GameObject& t, float to, double d) { return MoveAxis(t, 2, to, d); }
    // A jump along `jumps` arcs of height `power` that ends at `to`.
    TweenHandle Jump(GameObject& target, Vec3 to, float power, int jumps, double duration,
                     Space space = Space::World);
    // Rotation to Euler angles in degrees, the shortest way.
    TweenHandle Rotate(GameObject& target, Vec3 eulerDegrees, double duration,
                       Space space = Space::World);
    // The same to a rotation already worked out (an aim that is asked for again every frame).
    TweenHandle RotateTo(GameObject& target, Quat to, double duration, Space space = Space::World);
    // Local scale, each axis to its own target; a number is the same target on all three.
    TweenHandle Scale(GameObject& target, Vec3 to, double duration);
    TweenHandle Scale(GameObject& target, float to, double duration) {
        return Scale(target, Vec3(to), duration);
    }
    // A plain float read and written through the given functions, owned by `owner`.
    TweenHandle Float(GameObject& owner, std::function<float()> get, std::function<void(float)> set,
                      float to, double duration);
    // A float of a component: the tween also dies, quietly, once that component is removed (its
    // object may live on), so the setter never reaches a component that is gone.
    TweenHandle Float(Component& owner, std::function<float()> get, std::function<void(float)> set,
                      float to, double duration);

    // Pauses every running tween whose target is `target`.
    void PauseAll(const GameObject& target);
    // Kills every tween whose target is `target` (no completion actions).
    void KillAll(const GameObject& target);

    // The tween phase of the loop: brings every tween to game time `now`.
    void Advance(Micros now);
    size_t ActiveCount() const { return active_; }
    void Clear();

  private:
    friend class TweenHandle;
    struct Tween {
        uint32_t generation = 0;
        bool alive = false;
        bool started = false;
        bool paused = false;
        bool fresh = true;  // started during the current pass: first advanced by the next one
        Ease ease = Ease::OutQuad;
        Micros duration = 0;
        Micros elapsed = 0;
        Micros lastTime = 0;
        ObjectRef target;
        Ref<Component> component;  // the component whose value it drives, if ofComponent
        bool ofComponent = false;
        // Sets the value for an eased progress; it holds the value the tween began from.
        std::function<void(float)> apply;
        std::function<void()> onStart;
        std::function<void()> onComplete;
    };
    TweenHandle Add(GameObject& target, double duration, std::function<void(float)> apply);
    Tween* Find(uint32_t index, uint32_t generation);
    static bool TargetGone(const Tween& t);
    void Free(uint32_t index);

    std::vector<Tween> tweens_;
    std::vector<uint32_t> order_;  // indices in start order
    std::vector<uint32_t> free_;
    size_t active_ = 0;
    Micros now_ = 0;
    bool advancing_ = false;
};

}  // namespace hw
