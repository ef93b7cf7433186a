// The truck of phase two, tagged "Truck". Each bump of the carrier moves the birds of its backpack
// (the last one first) onto the truck's load grid while there is room: columns 1 unit apart along
// +x, rows along -z, layers along +y. A truck holding `capacity` children (its own two included)
// shows its cash, drives 50 units off along +z 2 s later, starts its cash scatter 0.25 s after
// that and switches the house trigger on 2 s after leaving. It leaves once: bumps after the one
// that filled it do nothing.
#pragma once

#include "engine/core/Component.h"

class SoundManagerScript;

class TruckCollectorScript : public hw::Component {
  public:
    int row = 0;
    int col = 0;
    int pages = 0;
    int maxRows = 1;
    int maxCols = 1;
    int capacity = 0;
    hw::ObjectRef backPack;
    hw::ObjectRef coins;
    hw::ObjectRef houseTrigger;
    bool isStocking = false;
    hw::Ref<SoundManagerScript> sound;
    // Set once the truck is full and its departure is scheduled.
    bool isLeaving = false;

    void OnCreate() override;
    void OnCollisionEnter(hw::Collider& other) override;

    hw::Routine GetAllChickensOrDucksToTruck();
    hw::Vec3 GetNextPos();
    void MoveOut();
    void ActivateCash();
    void ScatterCash();
    void ActivateHouseTrigger();

    static void Describe(hw::TypeBuilder<TruckCollectorScript>& t);
};
