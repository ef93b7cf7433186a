// The world: every live scene object, the game loop and the services components use (game time,
// delayed calls, routines, tweens, stored settings, log, random numbers, input, audio, physics,
// rendering, scenes by build index). One call of Frame first advances game time (the real time
// since the last frame, at most 0.1 s, times the time scale; none while time is held), then runs
// the frame's twelve phases in this order:
//   1. input            the input source refreshes the pointer and joystick
//   2. posted work      the main-thread queue: its pumps, then the calls other threads posted
//                       (runs while game time is stopped or held, too)
//   3. physics steps    for each fixed step now due: OnPhysicsStep, then the physics world steps
//                       and delivers contacts (OnTriggerEnter, OnTriggerStay, OnCollisionEnter)
//   4. first frame      OnFirstFrame of components created since the last frame (one that also
//                       has OnPhysicsStep gets it just before its first step, when that comes
//                       first)
//   5. per frame        OnFrame
//   6. routines         timed routines whose wait is over
//   7. delayed calls    calls now due, in the order they were scheduled
//   8. tweens           in the order they were started
//   9. late frame       OnLateFrame, once everything this frame shows has moved (a camera)
//  10. render
//  11. removals         destroyed objects and components leave the world; OnRemove runs
//  12. scene load       a requested scene replaces the current one
// Work scheduled during a phase runs no earlier than that phase's next pass; removals are the
// exception: an object destroyed by a removal moment leaves in the same pass.
// Between frames the program tells the world when it is sent away and when it is back in front
// (ApplicationPause): OnApplicationPause of the components on active objects.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Backends.h"
#include "engine/core/DelayedCalls.h"
#include "engine/core/GameObject.h"
#include "engine/core/GameTime.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/ObjectTable.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Store.h"
#include "engine/core/Trace.h"
#include "engine/core/Tween.h"
#include "engine/core/WorldService.h"

namespace hw {

class Component;

// A scene that can be loaded by build index: its loader builds the objects into the world.
struct SceneEntry {
    std::string name;
    std::function<bool(World&)> load;  // false when the scene could not be built
};

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- objects -----------------------------------------------------------------------------
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Marks an object (with its subtree) or a single component for removal at the end of frame.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // One active object with exactly this tag / name, or nullptr.
    GameObject* FindWithTag(std::string_view tag) const;
    GameObject* FindByName(std::string_view name) const;
    // Every live object in creation order of their slots (roots and children alike).
    std::vector<GameObject*> Objects() const;
    std::vector<GameObject*> Roots() const;
    size_t ObjectCount() const { return objects_.size(); }
    // Marks a root object (the root of the given object) to survive scene loads.
    void KeepAcrossLoads(GameObject& object);
    bool IsKeptAcrossLoads(const GameObject& object) const;

    // While a batch is open, components are created only when the outermost batch closes, in
    // creation order; scene loading and prefab instancing build whole trees this way.
    void BeginBatch() { ++batch_; }
    void EndBatch();

    // --- the loop ----------------------------------------------------------------------------
    // Runs one frame; `realElapsed` is the real time since the previous frame.
    void Frame(Micros realElapsed);
    GameTime& Time() { return time_; }
    const GameTime& Time() const { return time_; }
    // The program was sent away (`paused`) or is back in front: OnApplicationPause(paused) of
    // every created component on an object active in the hierarchy, objects in the order
    // Objects() lists them. Called between frames.
    void ApplicationPause(bool paused);

    // --- services ----------------------------------------------------------------------------
    DelayedCalls& Delays() { return delays_; }
    // Calls other threads hand to the main thread; drained in the posted-work phase.
    MainThreadQueue& MainQueue() { return mainQueue_; }
    RoutineScheduler& Routines() { return routines_; }
    TweenSystem& Tweens() { return tweens_; }
    Log& GetLog() { return log_; }
    // The record of game events (off unless the program was asked for one).
    Trace& GetTrace() { return trace_; }
    Random& GetRandom() { return random_; }
    Store& GetStore() { return *store_; }
    void SetStore(std::unique_ptr<Store> store) { store_ = std::move(store); }
    InputState& Input() { return input_; }
    const InputState& Input() const { return input_; }
    void SetInputSource(std::unique_ptr<InputSource> source) { inputSource_ = std::move(source); }
    AudioOutput& Audio() { return *audio_; }
    void SetAudio(std::unique_ptr<AudioOutput> audio) { audio_ = std::move(audio); }
    PhysicsSystem* Physics() const { return physics_.get(); }
    void SetPhysics(std::unique_ptr<PhysicsSystem> physics) { physics_ = std::move(physics); }
    void SetRenderer(std::unique_ptr<Renderer> renderer) { renderer_ = std::move(renderer); }
    Renderer* GetRenderer() const { return renderer_.get(); }
    // Size of the screen in pixels (the window's drawable size; 540x960 headless).
    Vec2 ScreenSize() const { return screenSize_; }
    void SetScreenSize(Vec2 size) { screenSize_ = size; }
    // Physics layers by name; "Default" is layer 0 and "Ground" is always present.
    int LayerIndex(std::string_view name) const;
    const std::vector<std::string>& LayerNames() const { return layers_; }
    int AddLayer(std::string name);
    // Services that engine systems, backends and the game keep per world, one per type (the
    // shown lists, the materials, the level databases, the assets, the simulated ad networks,
    // the screen overlay, the class-wide instances; engine/core/WorldService.h). They go when
    // the world ends, after its objects.
    // The world's instance of T, made on first use.
    template <class T>
    T& Service() {
        return WorldService<T>(*this);
    }
    // The world's instance of T, or nullptr when there is none.
    template <class T>
    T* FindService() const {
        return const_cast<T*>(FindWorldService<T>(*this));
    }
    // Puts `service` in place of the world's instance of T.
    template <class T>
    T& SetService(std::shared_ptr<T> service) {
        T& s = *service;
        detail::ServiceSlot(*this, detail::ServiceId<T>()) = std::move(service);
        return s;
    }
    // Removes the world's instance of T, if any.
    template <class T>
    void SetService(std::nullptr_t) {
        detail::ServiceSlot(*this, detail::ServiceId<T>()).reset();
    }

    // --- scenes ------------------------------------------------------------------------------
    void RegisterScene(int buildIndex, SceneEntry entry);
    const std::map<int, SceneEntry>& Scenes() const { return scenes_; }
    // Requests a scene; it replaces the current one at the end of the frame.
    void LoadScene(int buildIndex) { requestedScene_ = buildIndex; }
    // Replaces the current scene at once (start-up and tests); false if it could not be built.
    // Called from inside a frame (by a moment) it cannot pull the scene from under the running
    // phase: the load is deferred to the end of the frame, as LoadScene does, with a warning.
    bool LoadSceneNow(int buildIndex);
    int ActiveSceneIndex() const { return activeScene_; }
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // --- engine internals --------------------------------------------------------------------
    // Objects whose transform changed and that have colliders below them, since the last call.
    // `out` is cleared and handed the list; its capacity is kept for the next changes.
    void TakeTransformChanges(std::vector<GameObject*>& out);
    // Objects whose local transform or parent changed since the last call, each once (the draw
    // list's caches read it; there is one such reader per world). Removed objects leave it. The
    // list starts with the first call, so a world that nobody draws keeps none.
    void TakeMovedObjects(std::vector<GameObject*>& out);
    // Changes whenever a component that overrides `moment` is created, uncreated or marked for
    // removal, so that an engine system can remember which objects listen to that moment.
    uint64_t ListenerStamp(Moment moment) const {
        return listenerStamps_[static_cast<size_t>(
            std::countr_zero(static_cast<uint32_t>(moment)))];
    }
    // Changes whenever an object's layer changes (ray casts remember which layers a body holds).
    uint64_t LayerStamp() const { return layerStamp_; }
    // Creates the components of an object's active subtree that are not created yet.
    void CreateComponentsOf(GameObject& object);
    // Objects whose active-in-hierarchy state just became `active`, parents before children.
    void OnActiveChanged(const std::vector<GameObject*>& changed, bool active);

  private:
    friend class GameObject;
    friend std::shared_ptr<void>& detail::ServiceSlot(World& world, size_t id);
    friend const void* detail::FindService(const World& world, size_t id);
    void AddToTable(ObjectTable& table, const std::string& key, GameObject* object, size_t& index);
    void RemoveFromTable(ObjectTable& table, const std::string& key, GameObject* object,
                         size_t index);
    void QueueTransformChanged(GameObject* object);
    void QueueMoved(GameObject* object);
    void CreateComponent(Component& c);
    void RunCreation(std::vector<Component*>& pending);
    void Uncreate(Component& c);
    void ListenersChanged(const Component& c);
    void RunRemovals();
    void RemoveObjectTree(GameObject& object, std::vector<std::shared_ptr<void>>& keep);
    void RemoveComponent(Component& c);
    void CompactLists();
    bool ReplaceScene(int buildIndex);
    void RunStepMoments();
    void RunFirstFrame();
    void RunFrameMoments();
    // OnLateFrame of the first `count` components of the list: those there when the per-frame
    // phase began.
    void RunLateFrameMoments(size_t count);

    // Destroyed last: the objects' components leave the services' lists as they go.
    std::vector<std::shared_ptr<void>> services_;
    Log log_;
    GameTime time_;
    Trace trace_{time_};
    MainThreadQueue mainQueue_;
    DelayedCalls delays_;
    RoutineScheduler routines_;
    TweenSystem tweens_;
    Random random_;
    std::unique_ptr<Store> store_;
    InputState input_;
    std::unique_ptr<InputSource> inputSource_;
    std::unique_ptr<AudioOutput> audio_;
    std::unique_ptr<PhysicsSystem> physics_;
    std::unique_ptr<Renderer> renderer_;
    Vec2 screenSize_{540, 960};
    std::vector<std::string> layers_{"Default", "Ground"};
    Micros realTime_ = 0;

    std::vector<std::shared_ptr<GameObject>> objects_;
    ObjectTable byTag_;
    ObjectTable byName_;
    std::vector<GameObject*> kept_;

    std::vector<Component*> stepList_;
    std::vector<Component*> frameList_;
    std::vector<Component*> lateFrameList_;
    std::vector<Component*> firstFrameList_;
    std::vector<Component*> batchPending_;
    int batch_ = 0;
    bool listsDirty_ = false;

    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<GameObject*> transformChanges_;
    std::vector<GameObject*> moved_;  // a removed object leaves a null behind
    bool movedRead_ = false;          // TakeMovedObjects has been called

    std::map<int, SceneEntry> scenes_;
    int activeScene_ = -1;
    int requestedScene_ = -1;
    bool quitRequested_ = false;
    bool inFrame_ = false;  // between the start of a frame and its scene load
    std::array<uint64_t, kMomentCount> listenerStamps_{};
    uint64_t layerStamp_ = 0;
};

}  // namespace hw
