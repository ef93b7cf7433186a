// Base of every component. The engine calls a component only at the moments it overrides:
//   OnCreate        once, when its object first becomes active (at scene load, before the first
//                   frame; for an object that starts inactive, when it is first activated)
//   OnFirstFrame    once, just before its first OnFrame or OnPhysicsStep
//   OnFrame         once per frame
//   OnLateFrame     once per frame, after the tweens: what this frame shows has moved by then
//   OnPhysicsStep   once per fixed physics step, before the physics world steps
//   OnTriggerEnter  the first physics step in which another collider overlaps one of its triggers
//   OnTriggerStay   every physics step of such an overlap, the first included
//   OnCollisionEnter the first step of a solid contact
//   OnRemove        when it (or its object) is removed at the end of the frame
//   OnApplicationPause  between frames, when the program is sent away (true) and when it is
//                   back in front (false)
// See docs/architecture.md for the frame order.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace hw {

class Collider;
class World;
class GameTime;
class Log;
class Store;
class TweenSystem;

class Component : public std::enable_shared_from_this<Component> {
  public:
    virtual ~Component() = default;

    GameObject& Object() const { return *object_; }
    World& GetWorld() const { return object_->GetWorld(); }
    const TypeInfo& Type() const { return *type_; }
    bool IsCreated() const { return created_; }
    bool IsRemovePending() const { return removePending_; }
    template <class T>
    Ref<T> Handle() {
        return Ref<T>(std::static_pointer_cast<T>(shared_from_this()));
    }

    virtual void OnCreate() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collider& /*other*/) {}
    virtual void OnRemove() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // Engine components (colliders, renderers) follow their object's activation through this.
    virtual void OnActiveChanged(bool /*activeInHierarchy*/) {}

    // Conveniences for game code: all go through the object's world.
    template <class T>
    T* GetComponent() const {
        return object_->Get<T>();
    }
    GameObject* FindWithTag(std::string_view tag) const;
    GameObject* FindByName(std::string_view name) const;
    // Calls the named operation of this component after `delaySeconds` of game time.
    void Invoke(std::string_view method, double delaySeconds);
    // Starts a timed routine hosted by this component; it ends with the component.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    GameTime& Time() const;
    TweenSystem& Tweens() const;
    Log& GetLog() const;
    Store& GetStore() const;
    void Destroy(GameObject& object) const;
    // Runs `action` when this component is removed, after its OnRemove: engine mechanisms tie
    // what a component set up (an event handler) to its life this way.
    void WhenRemoved(std::function<void()> action);

  private:
    void RunRemovalActions();
    friend class GameObject;
    friend class World;
    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool created_ = false;
    bool started_ = false;
    bool removePending_ = false;
    std::unique_ptr<std::vector<std::function<void()>>> removalActions_;
};

}  // namespace hw
