/*
 * Throws birds or cash items with jump tweens, in both cases only while the game manager's
 * levelPhase is 1. The birds all leave within one call, each to a grid point drawn by
 * GetChosenEmptyVals, which records it in Xvals and Zvals for later draws to avoid. The cash
 * leaves through a routine, one item per step, and needs no draw: row, column and layer counters
 * give each place.
 */
#include "Scripts/RandomObjectScatter.h"

#include <algorithm>

#include "Scripts/EggScript.h"
#include "Scripts/GameManager.h"
#include "engine/core/World.h"

namespace {
// The world's bird-sent event.
struct BirdSentEvent {
    hw::Event<> event;
};
}  // namespace

hw::Event<>& RandomObjectScatter::BirdSent(hw::World& world) {
    return world.Service<BirdSentEvent>().event;
}

void RandomObjectScatter::OnCreate() {
    // The level's goal before any bird has grown.
    if (hw::GameObject* managerObj = FindWithTag("GameManager"))
        if (auto* manager = managerObj->Get<GameManager>()) count = manager->levelGoalAmount;
}

void RandomObjectScatter::ScatterPlayerObjects() {
    hw::GameObject* group = FindWithTag("Player");
    hw::GameObject* managerObj = FindWithTag("GameManager");
    GameManager* manager = managerObj ? managerObj->Get<GameManager>() : nullptr;
    if (!group || !manager) return;
    player = group->Handle();
    if (manager->levelPhase != 1) return;
    // Child 0 of the group is not a candidate, so the group needs at least count + 1 children:
    // with a count of 5, five children send nobody and six let the search start.
    if (count >= group->ChildCount()) return;

    const float height = Object().Position().y;
    int sent = 0;
    // Children without an EggScript or of the other kind do not use up the count, so fewer than
    // count birds leave when the flock has too few of the right kind.
    for (int i = 1; i < group->ChildCount() && sent < count; ++i) {
        hw::GameObject* member = group->Child(i);
        const auto* egg = member->Get<EggScript>();
        if (!egg) continue;
        const bool isTaskBird = manager->taskType == TaskType::duck ? egg->isDuck : egg->isChicken;
        if (!isTaskBird) continue;
        GetChosenEmptyVals();
        const hw::Vec3 landing(static_cast<float>(chosenX), height, static_cast<float>(chosenZ));
        Tweens().Jump(*member, landing, jumpPower, 1, jumpDuration);
        BirdSent(GetWorld()).Raise();
        ++sent;
    }
}

hw::Routine RandomObjectScatter::ScatterCoins() {
    constexpr int kStackSide = 5;
    const hw::Ref<RandomObjectScatter> self = Handle<RandomObjectScatter>();
    hw::GameObject* found = FindWithTag("GameManager");
    // Held as a handle, not a pointer, because the manager may be destroyed during the wait below.
    const hw::ObjectRef managerObj = found ? found->Handle() : hw::ObjectRef();
    int row = 0, column = 0, layer = 0;
    co_await hw::WaitSeconds{0.25};
    if (!self || !managerObj || !targetPos) co_return;
    const auto* manager = managerObj->Get<GameManager>();
    if (!manager || manager->levelPhase != 1) co_return;
    const int items = Object().ChildCount();
    // Reparenting takes an item out of this object's children, so child 0 is the next one on each
    // pass. The ChildCount test ends the loop early if items went elsewhere during a wait.
    for (int i = 0; i < items && Object().ChildCount() > 0; ++i) {
        hw::GameObject& item = *Object().Child(0);
        item.SetParent(targetPos.Get());
        if (column >= kStackSide) {
            column = 0;
            ++row;
        }
        // Tested after the column wrap, which may just have raised the row. Counting from 0, item
        // 7 lands at column 2, row 1, layer 0; item 25 finds column 5 and row 4, wraps both and
        // opens layer 1, 0.25 higher.
        if (row >= kStackSide) {
            row = 0;
            column = 0;
            ++layer;
        }
        const hw::Vec3 origin = targetPos->Position();
        const hw::Vec3 place(origin.x + 0.5f * static_cast<float>(column),
                             origin.y + 0.25f * static_cast<float>(layer),
                             origin.z - static_cast<float>(row));
        Tweens().Jump(item, place, jumpPower, 1, jumpDuration);
        co_await hw::WaitSeconds{0.15};
        // The scatter (or the stack) may have gone while the routine waited.
        if (!self || !targetPos) co_return;
        ++column;
    }
}

void RandomObjectScatter::GetChosenEmptyVals() {
    hw::Random& random = GetWorld().GetRandom();
    // When every x and every z of the grid has been used, no draw could be accepted: the next
    // one is taken as it is, so that a field too small for the goal still ends the draw.
    bool gridUsed = true;
    for (int x = minX; x < maxX && gridUsed; ++x) gridUsed = isUsedX(x);
    for (int z = minZ; z < maxZ && gridUsed; ++z) gridUsed = isUsedZ(z);
    do {
        chosenX = random.Range(minX, maxX);
        // A draw is repeated only if its x and its z have both been used, even by different
        // points: after (1, 2) and (3, 4), the point (1, 4) is refused but (1, 5) is taken.
        chosenZ = random.Range(minZ, maxZ);
    } while (!gridUsed && isUsedX(chosenX) && isUsedZ(chosenZ));
    Xvals.push_back(chosenX);
    Zvals.push_back(chosenZ);
}

bool RandomObjectScatter::isUsedX(int x) const {
    return std::find(Xvals.begin(), Xvals.end(), x) != Xvals.end();
}

bool RandomObjectScatter::isUsedZ(int z) const {
    return std::find(Zvals.begin(), Zvals.end(), z) != Zvals.end();
}

void RandomObjectScatter::Describe(hw::TypeBuilder<RandomObjectScatter>& t) {
    t.Name("RandomObjectScatter")
        .Field("maxX", &RandomObjectScatter::maxX)
        .Field("maxZ", &RandomObjectScatter::maxZ)
        .Field("minX", &RandomObjectScatter::minX)
        .Field("minZ", &RandomObjectScatter::minZ)
        .Field("jumpPower", &RandomObjectScatter::jumpPower)
        .Field("jumpDuration", &RandomObjectScatter::jumpDuration)
        .Field("count", &RandomObjectScatter::count)
        .Field("targetPos", &RandomObjectScatter::targetPos)
        .Field("player", &RandomObjectScatter::player)
        .Field("chosenX", &RandomObjectScatter::chosenX)
        .Field("chosenZ", &RandomObjectScatter::chosenZ)
        .Field("Xvals", &RandomObjectScatter::Xvals)
        .Field("Zvals", &RandomObjectScatter::Zvals)
        .Method("ScatterPlayerObjects", &RandomObjectScatter::ScatterPlayerObjects);
}

HW_REGISTER_COMPONENT(RandomObjectScatter);
