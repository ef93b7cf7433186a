/*
 * Answers by looking up tagged objects in the world afresh at each call and keeps nothing between
 * calls, so an answer holds only for the moment it is asked. A missing object or script gives none
 * or 0.
 */
#include "bot/LevelOutcome.h"

#include <algorithm>

#include "Scripts/EggScript.h"
#include "Scripts/GameManager.h"
#include "Scripts/TruckCollectorScript.h"
#include "Scripts/UIManager.h"
#include "engine/core/World.h"

namespace hw {

const char* LevelOutcomeName(LevelOutcome outcome) {
    return outcome == LevelOutcome::won    ? "won"
           : outcome == LevelOutcome::lost ? "lost"
                                           : "no outcome";
}

LevelOutcome ShownOutcome(World& world) {
    GameObject* o = world.FindWithTag("GameManager");
    const auto* ui = o ? o->Get<UIManager>() : nullptr;
    if (!ui) return LevelOutcome::none;
    // The win panel is asked first, so it decides if both panels are active.
    if (ui->winPanel && ui->winPanel->ActiveInHierarchy()) return LevelOutcome::won;
    if (ui->gameOverPanel && ui->gameOverPanel->ActiveInHierarchy()) return LevelOutcome::lost;
    return LevelOutcome::none;
}

// Counts the truck's children beyond two: 7 children give 5 birds, and 1 child gives 0, not -1.
int BirdsOnTruck(World& world) {
    GameObject* o = world.FindWithTag("Truck");
    const auto* truck = o ? o->Get<TruckCollectorScript>() : nullptr;
    // The truck's own two children are not part of the load.
    return truck ? std::max(0, o->ChildCount() - 2) : 0;
}

int BirdsOfTheTask(World& world) {
    GameObject* o = world.FindWithTag("GameManager");
    const auto* manager = o ? o->Get<GameManager>() : nullptr;
    GameObject* group = world.FindWithTag("Player");
    if (!manager || !group) return 0;
    const bool chickens = manager->taskType == TaskType::chicken;
    int birds = 0;
    // Child 0 is passed over, and a child without an EggScript adds nothing.
    for (int i = 1; i < group->ChildCount(); ++i)
        if (const auto* egg = group->Child(i)->Get<EggScript>())
            birds += chickens ? egg->isChicken : egg->isDuck;
    return birds;
}

}  // namespace hw
