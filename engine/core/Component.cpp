/*
 * Forwards a component's conveniences to its object's world and keeps the actions to run on its
 * removal. The world is reached through the object pointer, which is still null during
 * construction, so constructors must not call these forwarders.
 */
#include "engine/core/Component.h"

#include "engine/core/World.h"

namespace hw {

void Component::WhenRemoved(std::function<void()> action) {
    // The list is allocated on first use, so a component without actions carries just a null
    // pointer.
    if (!removalActions_) removalActions_ = std::make_unique<std::vector<std::function<void()>>>();
    removalActions_->push_back(std::move(action));
}

void Component::RunRemovalActions() {
    if (!removalActions_) return;
    // Taken first: an action may tie another one to this component.
    const auto actions = std::move(removalActions_);
    // Actions run in the order they were added. One added meanwhile goes into a fresh list,
    // leaving this loop's vector untouched.
    for (const auto& action : *actions) action();
}

GameObject* Component::FindWithTag(std::string_view tag) const {
    return GetWorld().FindWithTag(tag);
}

GameObject* Component::FindByName(std::string_view name) const {
    return GetWorld().FindByName(name);
}

void Component::Invoke(std::string_view method, double delaySeconds) {
    World& w = GetWorld();
    // The delay becomes an absolute due time on the world's clock.
    w.Delays().Schedule(*this, method, w.Time().Now() + ToMicros(delaySeconds));
}

RoutineHandle Component::StartRoutine(Routine routine) {
    World& w = GetWorld();
    return w.Routines().Start(*this, std::move(routine), w.Time());
}

void Component::StopRoutine(RoutineHandle& handle) {
    RoutineScheduler::Stop(handle);
}

GameTime& Component::Time() const {
    return GetWorld().Time();
}
TweenSystem& Component::Tweens() const {
    return GetWorld().Tweens();
}
Log& Component::GetLog() const {
    return GetWorld().GetLog();
}
Store& Component::GetStore() const {
    return GetWorld().GetStore();
}
void Component::Destroy(GameObject& object) const {
    GetWorld().Destroy(object);
}

}  // namespace hw
