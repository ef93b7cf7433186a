/*
 * Loads birds from a backpack onto the truck, then sends the full truck away. A collision starts
 * the loading routine, which reparents the birds, waits for their flight and checks the load; a
 * full truck schedules MoveOut, which in turn schedules the cash and the house trigger. The flags
 * isStocking and isLeaving keep a second loading or departure from starting, and the grid counters
 * carry over from one delivery to the next.
 */
#include "Scripts/TruckCollectorScript.h"

#include "GameConstants.h"
#include "Scripts/RandomObjectScatter.h"
#include "Scripts/SoundManagerScript.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace {
constexpr float kDriveDistance = 50;
}  // namespace

void TruckCollectorScript::OnCreate() {
    if (hw::GameObject* soundObj = FindWithTag("SoundManager"))
        sound = soundObj->GetRef<SoundManagerScript>();
    isStocking = false;
    isLeaving = false;
    row = col = pages = 0;
}

void TruckCollectorScript::OnCollisionEnter(hw::Collider& other) {
    // A bump during an unloading is ignored, not queued; so is every bump once the truck is full
    // and about to leave, so that it leaves once and releases its cash once.
    if (!other.Object().CompareTag("PlayerChar") || isStocking || isLeaving) return;
    isStocking = true;
    StartRoutine(GetAllChickensOrDucksToTruck());
}

hw::Routine TruckCollectorScript::GetAllChickensOrDucksToTruck() {
    hw::GameObject& truck = Object();
    if (backPack) {
        // The birds leave from the top of the stack and all fly at once; once the truck is full
        // the rest stay in the backpack.
        const int carried = backPack->ChildCount();
        // SetParent raises the truck's child count at once, so the capacity test sees each bird as
        // it is added and the load stops exactly at capacity.
        for (int i = 0; i < carried && truck.ChildCount() < capacity; ++i) {
            hw::GameObject& bird = *backPack->Child(backPack->ChildCount() - 1);
            bird.SetParent(&truck);
            Tweens().Move(bird, GetNextPos(), 1);
        }
    }
    // As long as the birds' flight, so new bumps stay shut out until the birds have landed.
    co_await hw::WaitSeconds{1};
    isStocking = false;
    if (truck.ChildCount() == capacity) {
        // Set before the 2 s delay starts, because isStocking is already false and a bump in that
        // time would otherwise begin another loading.
        isLeaving = true;
        if (coins) coins->SetActive(true);
        Invoke("MoveOut", 2);
    }
}

// Returns the current free place and then moves the counters on, columns first, then rows, then
// layers. With maxCols 2 and maxRows 3, six calls fill a layer and the seventh returns the truck's
// own position raised by 1.
hw::Vec3 TruckCollectorScript::GetNextPos() {
    const hw::Vec3 p = Object().Position();
    const hw::Vec3 place(p.x + static_cast<float>(col), p.y + static_cast<float>(pages),
                         p.z - static_cast<float>(row));
    ++col;
    if (col == maxCols) {
        col = 0;
        ++row;
    }
    if (row == maxRows) {
        row = 0;
        col = 0;
        ++pages;
    }
    return place;
}

void TruckCollectorScript::MoveOut() {
    if (sound) sound->PlaySFXClip(Sfx::kTruckLeaves);
    // Leaves out the truck's own two children, so the trace holds the number of birds.
    GetWorld().GetTrace().Event("truck-left", {{"load", Object().ChildCount() - 2}});
    Tweens().MoveZ(Object(), Object().Position().z + kDriveDistance, 2);
    // Both delays count from the start of the 2 s drive: the cash is released on the way, while
    // the house trigger waits for the drive's full length. ScatterCoins adds its own 0.25 s, so
    // the first item jumps about 0.5 s after departure.
    Invoke("ActivateCash", 0.25);
    Invoke("ActivateHouseTrigger", 2);
}

void TruckCollectorScript::ActivateCash() {
    ScatterCash();
    if (sound) sound->PlaySFXClip(Sfx::kCashRelease);
}

void TruckCollectorScript::ScatterCash() {
    auto* scatter = coins ? coins->Get<RandomObjectScatter>() : nullptr;
    if (!scatter) {
        GetLog().Error("the truck's cash has no scatter");
        return;
    }
    StartRoutine(scatter->ScatterCoins());
}

void TruckCollectorScript::ActivateHouseTrigger() {
    if (houseTrigger) houseTrigger->SetActive(true);
}

void TruckCollectorScript::Describe(hw::TypeBuilder<TruckCollectorScript>& t) {
    t.Name("TruckCollectorScript")
        .Field("row", &TruckCollectorScript::row)
        .Field("col", &TruckCollectorScript::col)
        .Field("pages", &TruckCollectorScript::pages)
        .Field("maxRows", &TruckCollectorScript::maxRows)
        .Field("maxCols", &TruckCollectorScript::maxCols)
        .Field("capacity", &TruckCollectorScript::capacity)
        .Field("backPack", &TruckCollectorScript::backPack)
        .Field("coins", &TruckCollectorScript::coins)
        .Field("houseTrigger", &TruckCollectorScript::houseTrigger)
        .Field("isStocking", &TruckCollectorScript::isStocking)
        .Field("sound", &TruckCollectorScript::sound)
        .Field("isLeaving", &TruckCollectorScript::isLeaving)
        .Method("MoveOut", &TruckCollectorScript::MoveOut)
        .Method("ActivateCash", &TruckCollectorScript::ActivateCash)
        .Method("ScatterCash", &TruckCollectorScript::ScatterCash)
        .Method("ActivateHouseTrigger", &TruckCollectorScript::ActivateHouseTrigger);
}

HW_REGISTER_COMPONENT(TruckCollectorScript);
