/*
 * Moves values over game time. Each starter reads the present value, captures it in a function and
 * hands that to Add, which fills a reusable slot and appends its index to the start order; Advance
 * then calls the function with eased progress. Handles name a slot by index and generation and
 * look it up through Find for each operation, so a stale handle does nothing. Killing a tween only
 * clears its alive flag; its slot is emptied and offered for reuse by the sweep that ends Advance,
 * or by Clear.
 */
#include "engine/core/Tween.h"

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trig.h"

namespace hw {

float Evaluate(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
    }
    return t;
}

// --- handle ---------------------------------------------------------------------------------

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto* t = system_ ? system_->Find(index_, generation_) : nullptr) t->ease = ease;
    return *this;
}
TweenHandle& TweenHandle::OnStart(std::function<void()> action) {
    if (auto* t = system_ ? system_->Find(index_, generation_) : nullptr)
        t->onStart = std::move(action);
    return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> action) {
    if (auto* t = system_ ? system_->Find(index_, generation_) : nullptr)
        t->onComplete = std::move(action);
    return *this;
}
void TweenHandle::Kill() {
    if (auto* t = system_ ? system_->Find(index_, generation_) : nullptr) t->alive = false;
}
void TweenHandle::Pause() {
    if (auto* t = system_ ? system_->Find(index_, generation_) : nullptr) t->paused = true;
}
void TweenHandle::Play() {
    if (auto* t = system_ ? system_->Find(index_, generation_) : nullptr) t->paused = false;
}
bool TweenHandle::IsActive() const {
    return system_ && system_->Find(index_, generation_) != nullptr;
}
bool TweenHandle::IsPlaying() const {
    auto* t = system_ ? system_->Find(index_, generation_) : nullptr;
    return t && !t->paused;
}

// --- system ---------------------------------------------------------------------------------

TweenSystem::Tween* TweenSystem::Find(uint32_t index, uint32_t generation) {
    if (index >= tweens_.size()) return nullptr;
    Tween& t = tweens_[index];
    // A different generation means the slot has since been given to another tween. The target is
    // checked too, so a handle goes inactive before Advance has noticed the loss.
    return (t.alive && t.generation == generation && !TargetGone(t)) ? &t : nullptr;
}

TweenHandle TweenSystem::Add(GameObject& target, double duration,
                             std::function<void(float)> apply) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(tweens_.size());
        tweens_.emplace_back();
    }
    Tween& t = tweens_[index];
    // Read before the slot is reset, so that the count survives reuse: a handle holding generation
    // 3 finds nothing once the slot is at 4.
    const uint32_t generation = t.generation + 1;
    t = Tween{};
    t.generation = generation;
    t.alive = true;
    // A negative duration counts as zero, and such a tween completes on the first step in which
    // time moves.
    t.duration = ToMicros(duration < 0 ? 0 : duration);
    t.lastTime = now_;
    t.fresh = advancing_;
    t.target = target.Handle();
    t.apply = std::move(apply);
    order_.push_back(index);
    ++active_;
    return TweenHandle(this, index, generation);
}

// The generation stays, for Add to count on from. The empty apply marks the slot as already freed:
// Advance and Clear test it, so that no index enters free_ twice. Until this runs, a killed tween
// still counts as active.
void TweenSystem::Free(uint32_t index) {
    Tween& t = tweens_[index];
    t.alive = false;
    t.apply = nullptr;
    t.onStart = nullptr;
    t.onComplete = nullptr;
    t.target.Reset();
    t.component.Reset();
    free_.push_back(index);
    --active_;
}

namespace {
Vec3 GetPos(GameObject& o, TweenSystem::Space s) {
    return s == TweenSystem::Space::World ? o.Position() : o.LocalPosition();
}
void SetPos(GameObject& o, TweenSystem::Space s, Vec3 p) {
    if (s == TweenSystem::Space::World)
        o.SetPosition(p);
    else
        o.SetLocalPosition(p);
}
}  // namespace

// Each tween begins from the value its target has when the tween is started.

TweenHandle TweenSystem::Move(GameObject& target, Vec3 to, double duration, Space space) {
    GameObject* o = &target;
    const Vec3 from = GetPos(target, space);
    return Add(target, duration, [=](float k) { SetPos(*o, space, glm::mix(from, to, k)); });
}

TweenHandle TweenSystem::MoveAxis(GameObject& target, int axis, float to, double duration,
                                  Space space) {
    GameObject* o = &target;
    const float from = GetPos(target, space)[axis];
    // The position is read again on every step and only one coordinate replaced, so tweens on
    // different axes of one object can run together.
    return Add(target, duration, [=](float k) {
        Vec3 p = GetPos(*o, space);
        p[axis] = from + (to - from) * k;
        SetPos(*o, space, p);
    });
}

TweenHandle TweenSystem::Jump(GameObject& target, Vec3 to, float power, int jumps, double duration,
                              Space space) {
    GameObject* o = &target;
    const Vec3 from = GetPos(target, space);
    const int n = jumps < 1 ? 1 : jumps;
    return Add(target, duration, [=](float k) {
        Vec3 p = glm::mix(from, to, k);
        // Each arc is a parabola of height `power`; the last one lands on the target.
        const float f = k >= 1 ? 1.0f : std::fmod(k * static_cast<float>(n), 1.0f);
        // With two jumps, k = 0.25 gives f = 0.5 and the full height, and k = 0.5 gives f = 0,
        // back on the straight line. Since k is already eased, the arcs differ in time: under
        // OutQuad the first of two ends at about 0.29 of the duration.
        p.y += power * 4.0f * f * (1.0f - f);
        SetPos(*o, space, p);
    });
}

TweenHandle TweenSystem::Rotate(GameObject& target, Vec3 eulerDegrees, double duration,
                                Space space) {
    return RotateTo(target, QuatFromEuler(eulerDegrees), duration, space);
}

TweenHandle TweenSystem::RotateTo(GameObject& target, Quat to, double duration, Space space) {
    GameObject* o = &target;
    const Quat from = space == Space::World ? target.Rotation() : target.LocalRotation();
    return Add(target, duration, [=](float k) {
        const Quat q = Slerp(from, to, k);  // slerp takes the shorter arc
        if (space == Space::World)
            o->SetRotation(q);
        else
            o->SetLocalRotation(q);
    });
}

TweenHandle TweenSystem::Scale(GameObject& target, Vec3 to, double duration) {
    GameObject* o = &target;
    const Vec3 from = target.LocalScale();
    return Add(target, duration, [=](float k) { o->SetLocalScale(glm::mix(from, to, k)); });
}

TweenHandle TweenSystem::Float(GameObject& owner, std::function<float()> get,
                               std::function<void(float)> set, float to, double duration) {
    const float from = get();
    return Add(owner, duration,
               [from, to, set = std::move(set)](float k) { set(from + (to - from) * k); });
}

TweenHandle TweenSystem::Float(Component& owner, std::function<float()> get,
                               std::function<void(float)> set, float to, double duration) {
    TweenHandle handle = Float(owner.Object(), std::move(get), std::move(set), to, duration);
    // Looked up after Add, which may have moved the storage.
    Tween& t = tweens_[handle.index_];
    t.component = owner.Handle<Component>();
    t.ofComponent = true;
    return handle;
}

// A component counts as gone from the moment its removal is requested. The ofComponent flag is
// needed because an empty component reference is normal for a tween owned by an object.
bool TweenSystem::TargetGone(const Tween& t) {
    if (!t.target) return true;
    return t.ofComponent && (!t.component || t.component->IsRemovePending());
}

void TweenSystem::PauseAll(const GameObject& target) {
    for (uint32_t i : order_) {
        Tween& t = tweens_[i];
        if (t.alive && t.target.Get() == &target) t.paused = true;
    }
}

void TweenSystem::KillAll(const GameObject& target) {
    for (uint32_t i : order_) {
        Tween& t = tweens_[i];
        if (t.alive && t.target.Get() == &target) t.alive = false;
    }
}

void TweenSystem::Advance(Micros now) {
    now_ = now;
    advancing_ = true;
    // Tweens started by actions during the pass are appended past this count and wait for the next
    // one.
    const size_t count = order_.size();
    for (size_t n = 0; n < count; ++n) {
        const uint32_t i = order_[n];
        Tween* t = &tweens_[i];
        if (!t->alive || t->fresh) continue;
        if (TargetGone(*t)) {  // the target is gone: the tween ends without completing
            t->alive = false;
            continue;
        }
        const Micros step = now - t->lastTime;
        // Updated even while paused, so the time spent paused is not caught up in one jump on
        // resuming.
        t->lastTime = now;
        if (t->paused || step <= 0) continue;
        if (!t->started) {
            t->started = true;
            if (t->onStart) {
                auto action = t->onStart;  // the action may start tweens and move the storage
                action();
                t = &tweens_[i];
                if (!t->alive || TargetGone(*t)) continue;
            }
        }
        t->elapsed += step;
        // Decided before the division, so a zero duration never divides. With a duration of 400000
        // and 100000 elapsed, k is 0.25 and OutQuad passes 0.4375 to apply.
        const bool done = t->elapsed >= t->duration;
        const float k = done ? 1.0f
                             : static_cast<float>(static_cast<double>(t->elapsed) /
                                                  static_cast<double>(t->duration));
        t->apply(Evaluate(t->ease, k));
        t = &tweens_[i];  // a float tween's setter may have started tweens
        if (done) {
            // Cleared before the action runs, so that inside it the tween's own handle already
            // reads as inactive.
            t->alive = false;
            if (t->onComplete) {
                auto action = std::move(t->onComplete);
                action();
            }
        }
    }
    advancing_ = false;
    // Packs the survivors to the front in start order; kept never passes n, so no unread entry is
    // overwritten. The walk covers the whole list, to clear the fresh mark of tweens added during
    // the pass.
    size_t kept = 0;
    for (size_t n = 0; n < order_.size(); ++n) {
        const uint32_t i = order_[n];
        Tween& t = tweens_[i];
        if (!t.alive) {
            if (t.apply) Free(i);
            continue;
        }
        t.fresh = false;
        order_[kept++] = i;
    }
    order_.resize(kept);
}

void TweenSystem::Clear() {
    for (uint32_t i : order_)
        if (tweens_[i].apply) Free(i);
    order_.clear();
}

}  // namespace hw
