/*
 * Runs one hint through three stages, waiting, due and done, checked every frame. The trigger
 * moves it from waiting to due; from then on it shows whenever nothing makes it give way and the
 * object it follows, if there is one, is in view. It ends when its time is up, when the player has
 * done what it asks, or when the run ends first. Shown time and the drag flag build up over the
 * frames, so the order of the checks in OnFrame() matters.
 */
#include "Scripts/HintScript.h"

#include <algorithm>

#include "Scripts/GameManager.h"
#include "Scripts/PlayerManager.h"
#include "engine/core/Trig.h"
#include "engine/core/World.h"
#include "engine/physics/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScreenOverlay.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace {
// A finger that moves this far from where it went down drags (screen pixels).
constexpr float kDragPixels = 12;

const GameManager* LevelManagerOf(const hw::Component& c) {
    const hw::GameObject* managerObj = c.FindWithTag("GameManager");
    return managerObj ? managerObj->Get<GameManager>() : nullptr;
}

// True until GameManager::NextPhase() first raises the phase; false when there is no manager.
bool InTheRun(const hw::Component& c) {
    const GameManager* game = LevelManagerOf(c);
    return game && game->levelPhase == 0;
}
}  // namespace

void HintScript::OnCreate() {
    // Hidden before the stored key is read, so that the body of a hint already learnt does not
    // stay on the screen.
    Show(false);
    if (hand)
        if (const auto* rect = hand->Get<hw::UiRect>()) handHome_ = rect->position.x;
    if (GetStore().GetInt(StoredKey(key)) == 1) {
        stage_ = Stage::done;
        return;
    }
    if (label) label->SetText(text);
    // A hint of the run (any but the house plot's and phase two's) goes when the run ends.
    ofTheRun_ = trigger != HintTrigger::phaseTwo && InTheRun(*this);
    // Only remembers that it happened; Matters() picks the flag up on a later frame. A hint
    // already stored has returned above and does not listen.
    if (trigger == HintTrigger::straggler)
        PlayerManager::StragglerDropped(GetWorld()).Add(*this, [this] { straggled_ = true; });
}

void HintScript::OnFrame() {
    if (stage_ == Stage::done) return;
    if (ofTheRun_ && !InTheRun(*this)) {
        // The run is over before the player had the hint: it waits for the next run.
        Finish(false);
        return;
    }
    // Tracked before the waiting check, so a drag made before the trigger fires still counts.
    if (Dragged()) dragged_ = true;
    if (stage_ == Stage::waiting) {
        if (!Matters()) return;
        // The trigger is not asked again after this: a heat hint stays due even if the flock
        // closes up.
        stage_ = Stage::due;
    }
    if (Reached() || (seconds <= 0 && dragged_)) {
        // What the hint asks for is done (the player may have dragged before it showed): the
        // player has learnt it.
        Finish(true);
        return;
    }
    if (MustWait() || (follow && !PlaceBesideFollowed())) {
        Show(false);
        return;
    }
    Show(true);
    SwingHand();
    // Reached only on frames when the hint is visible, so time spent hidden does not use up its
    // seconds.
    shownFor_ += Time().DeltaTime();
    if (seconds > 0 && shownFor_ >= seconds) Finish(true);
}

bool HintScript::Showing() const {
    return body && body->ActiveSelf();
}

bool HintScript::Matters() {
    switch (trigger) {
        case HintTrigger::created:
            return true;
        case HintTrigger::approach: {
            const hw::GameObject* group = FindWithTag("Player");
            // Measured along z only: a target at 50 and a group at 41 are 9 apart, which is within
            // 10. A target already passed gives a negative number and counts too.
            return group && target && target->Position().z - group->Position().z <= distance;
        }
        case HintTrigger::heat: {
            const hw::GameObject* group = FindWithTag("Player");
            const auto* flock = group ? group->Get<PlayerManager>() : nullptr;
            return flock && flock->GetFarthestThreshold() >= heat;
        }
        case HintTrigger::straggler:
            return straggled_;
        case HintTrigger::phaseTwo: {
            const GameManager* game = LevelManagerOf(*this);
            return game && game->phase2;
        }
    }
    return false;
}

bool HintScript::Reached() const {
    // An approach hint uses `target` and `distance` for its trigger, so they cannot also mean that
    // its work is done.
    if (trigger == HintTrigger::approach || !follow || !target) return false;
    const hw::Vec3 apart = target->Position() - follow->Position();
    // Height is left out: 6 across and 8 along make 10, whatever y is.
    return glm::length(hw::Vec2(apart.x, apart.z)) <= distance;
}

bool HintScript::MustWait() {
    for (const hw::ObjectRef& other : givesWay)
        if (other && other->ActiveInHierarchy()) return true;
    if (const hw::GameObject* parent = Object().Parent())
        for (const hw::GameObject* sibling : parent->Children()) {
            // Without this the hint would find itself showing and hide on the next frame.
            if (sibling == &Object()) continue;
            if (const auto* hint = sibling->Get<HintScript>(); hint && hint->Showing()) return true;
        }
    return false;
}

bool HintScript::PlaceBesideFollowed() {
    auto* rect = GetComponent<hw::UiRect>();
    const hw::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    const hw::Camera* camera = hw::Camera::Main(GetWorld());
    if (!rect || !canvas || !camera) return false;
    const hw::Vec3 seen = camera->WorldToScreenPoint(follow->Position() + offset);
    const hw::ScreenRect area = hw::SafeArea(GetWorld());
    // The depth is tested as well as the area, since a point behind the camera can still project
    // to a position inside the screen.
    if (seen.z <= camera->nearClip || !area.Contains(hw::Vec2(seen))) return false;
    // The rectangle's pivot at that point, as far in as the rectangle needs to stay on the screen.
    const float unit = canvas->Scale();
    const hw::Vec2 across = area.Size() / unit;
    const hw::Vec2 low = rect->pivot * rect->size;
    const hw::Vec2 high = across - (hw::Vec2(1) - rect->pivot) * rect->size;
    rect->anchorMin = rect->anchorMax = hw::Vec2(0);
    // With a pivot of 0.5, a width of 200 and 540 units across, x stays between 100 and 440. If
    // only 150 units were across, high would be 50, below low; the max() keeps the clamp's range
    // valid and x becomes 100.
    rect->position = glm::clamp((hw::Vec2(seen) - area.min) / unit, low, glm::max(low, high));
    return true;
}

void HintScript::SwingHand() {
    if (!hand) return;
    auto* rect = hand->Get<hw::UiRect>();
    if (!rect || handPeriod <= 0) return;
    // With a period of 1.6, 0.4 seconds is a quarter turn, so the hand stands a full `handSwing`
    // from home. A period of zero has returned above, before the division.
    const double phase = 2 * hw::kPi * shownFor_ / handPeriod;
    rect->position.x = handHome_ + handSwing * static_cast<float>(hw::Sin(phase));
}

bool HintScript::Dragged() {
    const hw::PointerState& pointer = GetWorld().Input().pointer;
    // Only the first held frame sets the starting point, so the distance is measured from where
    // the finger went down and not from the previous frame.
    if (pointer.held && !wasHeld_) pressedAt_ = pointer.position;
    wasHeld_ = pointer.held;
    return pointer.held && glm::distance(pointer.position, pressedAt_) >= kDragPixels;
}

void HintScript::Show(bool shown) {
    if (body && body->ActiveSelf() != shown) body->SetActive(shown);
}

void HintScript::Finish(bool stored) {
    stage_ = Stage::done;
    Show(false);
    // Skipped when the run cuts the hint short: this object is done, but one created later with
    // the same key can still show.
    if (stored) GetStore().SetInt(StoredKey(key), 1);
}

void HintScript::Describe(hw::TypeBuilder<HintScript>& t) {
    t.Name("HintScript")
        .Field("key", &HintScript::key)
        .Field("text", &HintScript::text)
        .Field("trigger", &HintScript::trigger)
        .Field("target", &HintScript::target)
        .Field("distance", &HintScript::distance)
        .Field("heat", &HintScript::heat)
        .Field("seconds", &HintScript::seconds)
        .Field("body", &HintScript::body)
        .Field("label", &HintScript::label)
        .Field("follow", &HintScript::follow)
        .Field("offset", &HintScript::offset)
        .Field("givesWay", &HintScript::givesWay)
        .Field("hand", &HintScript::hand)
        .Field("handSwing", &HintScript::handSwing)
        .Field("handPeriod", &HintScript::handPeriod);
}

HW_REGISTER_COMPONENT(HintScript);
