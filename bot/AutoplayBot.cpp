#include "bot/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Scripts/ArrangementDoorwayScript.h"
#include "Scripts/CoinsScript.h"
#include "Scripts/EggScript.h"
#include "Scripts/GameManager.h"
#include "Scripts/HouseTriggerScript.h"
#include "Scripts/ObstacleScript.h"
#include "Scripts/PickUpObjScript.h"
#include "Scripts/PlayerCharacterScript.h"
#include "Scripts/PlayerMovementScript.h"
#include "Scripts/RandomObjectScatter.h"
#include "Scripts/RangeDoorwayScript.h"
#include "Scripts/TruckCollectorScript.h"
#include "engine/core/World.h"
#include "engine/physics/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"

namespace hw {

namespace {

// How far ahead of the group the bot looks, and how much nearer things count.
constexpr float kHorizon = 11.0f;
constexpr float kNearWeight = 4.0f;
constexpr float kLaneStep = 0.25f;
// How near the carrier comes to where it goes.
constexpr float kArrived = 0.35f;
constexpr int kFramesPerChoice = 6;
// A carrier that has not got anywhere in this many frames steps aside for a while.
constexpr int kStuckFrames = 60;
constexpr int kSidestepFrames = 40;

GameManager* Manager(World& world) {
    GameObject* o = world.FindWithTag("GameManager");
    return o ? o->Get<GameManager>() : nullptr;
}

// Half the width across the track of an object's own colliders.
float OwnHalfWidth(const GameObject& o) {
    float half = 0;
    const Vec3 scale = o.LossyScale();
    if (const auto* box = o.Get<BoxCollider>())
        half = std::max(half, box->size.x * std::abs(scale.x) / 2);
    if (const auto* sphere = o.Get<SphereCollider>())
        half = std::max(half, sphere->radius * std::abs(scale.x));
    return half;
}

// ... and with its children's colliders.
float HalfWidth(const GameObject& o) {
    float half = OwnHalfWidth(o);
    for (const GameObject* child : o.Children()) {
        const float h = HalfWidth(*child);
        if (h > 0) half = std::max(half, std::abs(child->Position().x - o.Position().x) + h);
    }
    return half;
}

bool NameHas(const GameObject& o, const char* part) {
    return o.Name().find(part) != std::string::npos;
}

bool IsBird(const GameObject& o) {
    const auto* egg = o.Get<EggScript>();
    return egg && (egg->isChicken || egg->isDuck);
}

float FlatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

void AutoplayBot::StartLevel() {
    scanned_ = false;
    items_.clear();
    passed_ = 0;
    sinceChoice_ = kFramesPerChoice;
    choices_.clear();
    runFrames_ = 0;
    steering_ = walking_ = backingOff_ = fieldScanned_ = false;
    cash_.clear();
    house_ = {};
    mostMembers_ = 0;
    groundMask_ = LayerMask(world_, {"Ground"});
}

void AutoplayBot::Poll(InputState& state, int64_t, Micros) {
    state.pointer.pressed = state.pointer.released = false;
    GameManager* manager = Manager(world_);
    GameObject* group = world_.FindWithTag("Player");
    if (!manager || !group) {
        Lift(state);
        return;
    }
    mostMembers_ = std::max(mostMembers_, group->ChildCount() - 1);
    if (manager->levelPhase == 0) {
        if (!scanned_) ScanCourse(*group);
        Steer(state, *group);
    } else if (manager->phase2) {
        if (steering_) {
            Lift(state);  // the finger leaves the track before it takes the joystick
            steering_ = false;
            return;
        }
        Walk(state);
    } else {
        Lift(state);
    }
}

// --- the run ---------------------------------------------------------------------------------

void AutoplayBot::ScanCourse(GameObject& group) {
    scanned_ = true;
    bodyHalf_ = std::max(OwnHalfWidth(group), 0.1f);
    const GameManager* manager = Manager(world_);
    const bool chickens = manager && manager->taskType == TaskType::chicken;
    const bool win = strategy_ == Strategy::win;
    // What the heat meter tells: a person who ignores it takes these doorways for decoration.
    const float heat = skill_.ignoresHeat ? 0.0f : 1.0f;
    for (GameObject* o : world_.Objects()) {
        if (!o->ActiveInHierarchy() || o->IsChildOf(group)) continue;
        Item item{o->Handle(), Kind::good, 0, HalfWidth(*o), o->Position().z, Stage::any};
        if (o->Get<PickUpObjScript>()) {
            item.kind = Kind::egg;
            item.value = 1;
            memberHalf_ = item.halfWidth;
        } else if (o->Get<ObstacleScript>()) {
            item.kind = Kind::obstacle;
            item.value = -3;
        } else if (const auto* range = o->Get<RangeDoorwayScript>()) {
            const bool grows = range->rangeType == rangeType::grow;
            item.kind = grows ? Kind::good : Kind::bad;
            item.value = (grows ? 2.0f : -3.0f) * heat;
            item.stage = Stage::body;
        } else if (const auto* form = o->Get<ArrangementDoorwayScript>()) {
            // The compact formations carry a big flock through narrow doorways.
            item.value = (form->sortType == EggSortType::line ? -0.3f : 0.3f) * heat;
            item.stage = Stage::body;
            item.kind = item.value < 0 ? Kind::bad : Kind::good;
        } else if (!o->Get<BoxCollider>() && !o->Get<SphereCollider>()) {
            continue;
        } else if (NameHas(*o, "HatchDoorway")) {
            item.value = win ? 3 : -6;
            item.stage = Stage::egg;
        } else if (NameHas(*o, "ChickenDoorway") || NameHas(*o, "DuckDoorway")) {
            const bool wanted = NameHas(*o, "ChickenDoorway") == chickens;
            item.value = win && wanted ? 4 : -6;
            item.stage = Stage::hatchling;
        } else {
            continue;
        }
        if (item.value < 0 && item.kind == Kind::good) item.kind = Kind::bad;
        if (item.halfWidth <= 0) item.halfWidth = 0.5f;
        items_.push_back(item);
    }
    std::stable_sort(items_.begin(), items_.end(),
                     [](const Item& a, const Item& b) { return a.z < b.z; });
}

float AutoplayBot::BestLane(GameObject& group) {
    const auto* movement = group.Get<PlayerMovementScript>();
    const float lo = movement->xMin, hi = movement->xMax;
    const Vec3 at = group.Position();
    // Where the members run across the track, and which of them a doorway changes.
    offsets_.clear();
    for (int i = 1; i < group.ChildCount(); ++i) {
        const GameObject& member = *group.Child(i);
        const auto* egg = member.Get<EggScript>();
        const Stage stage = !egg || !egg->isHatched         ? Stage::egg
                            : egg->isChicken || egg->isDuck ? Stage::bird
                                                            : Stage::hatchling;
        offsets_.push_back({member.Position().x - at.x, stage});
    }
    float reach = bodyHalf_;
    for (const Member& m : offsets_) reach = std::max(reach, std::abs(m.x) + memberHalf_);
    while (passed_ < items_.size() && items_[passed_].z < at.z - reach - 1) ++passed_;

    // What lies ahead is the same for every lane tried: read once.
    ahead_.clear();
    for (size_t i = passed_; i < items_.size() && items_[i].z < at.z + kHorizon; ++i) {
        const Item& item = items_[i];
        const GameObject* o = item.object.Get();
        if (!o || !o->ActiveInHierarchy()) continue;
        if (item.kind == Kind::egg && o->IsChildOf(group)) continue;
        const float weight = 1.0f / (1.0f + std::max(item.z - at.z, 0.0f) / kNearWeight);
        ahead_.push_back({o->Position().x, item.halfWidth, item.halfWidth + memberHalf_,
                          item.value * weight, item.kind, item.stage});
    }

    float best = lane_, bestScore = -std::numeric_limits<float>::infinity();
    for (float x = lo; x <= hi + 1e-3f; x += kLaneStep) {
        float score = -0.02f * std::abs(x - lane_);
        for (const Ahead& item : ahead_) {
            const float ix = item.x;
            const float touch = item.touch;
            if (item.kind == Kind::egg) {
                // The group's body or any member picks it up.
                bool reached = std::abs(x - ix) < bodyHalf_ + item.halfWidth;
                for (size_t m = 0; !reached && m < offsets_.size(); ++m)
                    reached = std::abs(x + offsets_[m].x - ix) < touch;
                if (reached) score += item.weighted;
                continue;
            }
            // A doorway or obstacle acts on each member that runs through it.
            int touched = 0;
            for (const Member& m : offsets_)
                if ((item.stage == Stage::any || m.stage == item.stage) &&
                    std::abs(x + m.x - ix) < touch)
                    ++touched;
            if (item.stage == Stage::body) touched = std::abs(x - ix) < item.halfWidth + bodyHalf_;
            score += item.weighted * static_cast<float>(touched);
        }
        if (score > bestScore + 1e-4f) {
            bestScore = score;
            best = x;
        }
    }
    return best;
}

void AutoplayBot::Steer(InputState& state, GameObject& group) {
    Camera* camera = Camera::Main(world_);
    auto* movement = group.Get<PlayerMovementScript>();
    if (!camera || !movement) return;
    const Vec2 screen = world_.ScreenSize();
    if (!steering_) {
        // The finger goes down on the track just ahead of the group.
        const Vec3 at = camera->WorldToScreenPoint(group.Position() + Vec3(0, 0, 3));
        lane_ = group.Position().x;
        Hold(state,
             Vec2(std::clamp(at.x, 1.0f, screen.x - 1), std::clamp(at.y, 1.0f, screen.y - 1)));
        steering_ = true;
        return;
    }
    // A person looks again a few times a second, not every frame, and steers to what they
    // chose once they have reacted.
    ++runFrames_;
    if (++sinceChoice_ >= kFramesPerChoice) {
        sinceChoice_ = 0;
        float lane = BestLane(group);
        if (skill_.steeringError > 0)
            lane = std::clamp(lane + hand_.Range(-skill_.steeringError, skill_.steeringError),
                              movement->xMin, movement->xMax);
        choices_.push_back({runFrames_ + skill_.reactionFrames, lane});
    }
    while (!choices_.empty() && choices_.front().due <= runFrames_) {
        lane_ = choices_.front().lane;
        choices_.pop_front();
    }
    // The group follows the finger's point on the ground, kept at the distance it had when the
    // finger went down: aim the finger where the group should go less that distance.
    RaycastHit hit;
    const Ray ray = camera->ScreenPointToRay(state.pointer.position);
    if (!Raycast(world_, ray, 100, groundMask_, hit)) return;
    const Vec3 aim(lane_ - movement->initialDist, hit.point.y, hit.point.z);
    const Vec3 to = camera->WorldToScreenPoint(aim);
    state.pointer.position.x = std::clamp(to.x, 0.0f, screen.x - 1);
}

// --- the second phase ------------------------------------------------------------------------

void AutoplayBot::Walk(InputState& state) {
    GameObject* carrierObject = world_.FindWithTag("PlayerChar");
    auto* carrier = carrierObject ? carrierObject->Get<PlayerCharacterScript>() : nullptr;
    if (!carrier) {
        Lift(state);
        return;
    }
    const Vec2 screen = world_.ScreenSize();
    if (!walking_) {
        // The floating joystick appears where the finger goes down.
        joystickBase_ = Vec2(screen.x * 0.5f, screen.y * 0.72f);
        Hold(state, joystickBase_);
        walking_ = true;
        return;
    }
    const Vec3 me = carrierObject->Position();
    GameObject* truckObject = world_.FindWithTag("Truck");
    auto* truck = truckObject ? truckObject->Get<TruckCollectorScript>() : nullptr;
    GameObject* backpack = carrier->backPackPos.Get();
    const int carried = backpack ? backpack->ChildCount() : 0;

    // Where to go: birds, then the truck, then the cash, then the house.
    bool found = false;
    bool atHouse = false;  // standing there is the point: no stepping aside
    Vec3 target = me;
    const bool truckWaits = truck && !truck->isLeaving && truckObject->ActiveInHierarchy();
    if (truckWaits && truck->isStocking) backingOff_ = true;
    GameObject* group = world_.FindWithTag("Player");
    GameManager* manager = Manager(world_);
    float nearest = std::numeric_limits<float>::infinity();
    GameObject* bird = nullptr;
    // The birds that jumped out onto the field; the rest stay with the group at the end of the
    // track.
    const auto* field = manager ? manager->GetComponent<RandomObjectScatter>() : nullptr;
    if (group && truckWaits && field) {
        // Where each member stands is read from the group's own list; a member is visited only
        // when it stands on the field.
        const float minX = static_cast<float>(field->minX) - 0.5f;
        const float maxX = static_cast<float>(field->maxX) - 0.5f;
        const float minZ = static_cast<float>(field->minZ) - 0.5f;
        const float maxZ = static_cast<float>(field->maxZ) - 0.5f;
        for (int i = 1; i < group->ChildCount(); ++i) {
            const Vec3 p = group->ChildPosition(i);
            if (p.x < minX || p.x > maxX || p.z < minZ || p.z > maxZ) continue;
            GameObject* b = group->Child(i);
            if (!IsBird(*b)) continue;
            const float d = FlatDistance(p, me);
            if (d < nearest) nearest = d, bird = b;
        }
    }
    const bool full = carried >= carrier->childLimit;
    if (truckWaits && carried > 0 && (full || !bird) && !truck->isStocking) {
        if (backingOff_) {
            // Away from the truck first, so that walking back into it is a new bump.
            target = truckObject->Position() + Vec3(0, 0, -4);
            if (FlatDistance(target, me) < 1.0f) backingOff_ = false;
        } else {
            target = truckObject->Position();
        }
        found = true;
    } else if (truckWaits && bird && !full) {
        target = bird->Position();
        found = true;
    } else if (truck && truck->isLeaving) {
        if (!fieldScanned_) ScanField();
        nearest = std::numeric_limits<float>::infinity();
        for (const Cash& cash : cash_) {
            const GameObject* o = cash.object.Get();
            const MeshRenderer* bundle = o ? cash.bundle.Get() : nullptr;
            if (!bundle || !bundle->enabled || !o->ActiveInHierarchy()) continue;
            const Vec3 at = o->Position();
            if (const float d = FlatDistance(at, me); d < nearest) {
                nearest = d;
                target = at;
                found = true;
            }
        }
        if (!found)
            if (const GameObject* house = house_.Get(); house && house->ActiveInHierarchy()) {
                target = house->Position();
                found = FlatDistance(target, me) > kArrived;
                atHouse = true;
            }
    }
    Vec2 stick = joystickBase_;
    if (found) {
        // Not getting nearer: walked into something that does not give way. A person steps
        // aside for a moment and tries again. (A bird the carrier stands on is taken as soon as
        // the backpack has room, so standing on one never holds it up.)
        const float distance = FlatDistance(target, me);
        if (FlatDistance(target, lastTarget_) > 0.5f) bestDistance_ = distance;
        lastTarget_ = target;
        if (distance < bestDistance_ - 0.2f) {
            bestDistance_ = distance;
            stuckFrames_ = 0;
        } else if (!atHouse && ++stuckFrames_ > kStuckFrames) {
            sidestepFrames_ = kSidestepFrames;
            stuckFrames_ = 0;
            bestDistance_ = std::numeric_limits<float>::infinity();
        }
        float dx = target.x - me.x, dz = target.z - me.z;
        if (sidestepFrames_ > 0) {
            --sidestepFrames_;
            const float turned = dx;
            dx = -dz;
            dz = turned;
        }
        // Full deflection: the joystick's knob goes to the edge of its range (screen y grows
        // downwards, the joystick's up is +z).
        if (const float length = std::hypot(dx, dz); length > 0.05f) {
            const float reach = std::min(screen.x, screen.y) * 0.3f;
            stick += Vec2(dx / length, -dz / length) * reach;
        }
    }
    state.pointer.position = stick;
}

void AutoplayBot::ScanField() {
    fieldScanned_ = true;
    for (GameObject* o : world_.Objects()) {
        if (o->Get<CoinsScript>()) cash_.push_back({o->Handle(), o->GetRef<MeshRenderer>()});
        if (o->Get<HouseTriggerScript>()) house_ = o->Handle();
    }
}

// --- the finger ------------------------------------------------------------------------------

void AutoplayBot::Hold(InputState& state, Vec2 at) {
    state.pointer.pressed = !state.pointer.held;
    state.pointer.held = true;
    state.pointer.position = at;
}

void AutoplayBot::Lift(InputState& state) {
    state.pointer.released = state.pointer.held;
    state.pointer.held = false;
}

}  // namespace hw
