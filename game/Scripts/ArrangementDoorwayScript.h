// A doorway that switches the flock to its formation when the player group (tagged "Player")
// enters its trigger: the level manager sets the formation and re-lays the flock, and the group
// shows its doorway effect. A doorway for the formation already in use still re-lays.
#pragma once

#include "Scripts/EggSortType.h"
#include "engine/core/Component.h"

class SoundManagerScript;

class ArrangementDoorwayScript : public hw::Component {
  public:
    EggSortType sortType = EggSortType::line;
    hw::Ref<SoundManagerScript> sound;

    void OnCreate() override;
    void OnTriggerEnter(hw::Collider& other) override;

    void ChangeArrangement();

    static void Describe(hw::TypeBuilder<ArrangementDoorwayScript>& t);
};
