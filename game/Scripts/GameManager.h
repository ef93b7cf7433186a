// The state of one level: formation, task kind, goal, phase counter and coins. Decides at the end
// of the run between game over and phase two, switches the formation for doorways, keeps the coins
// and their stored copy in step, and lets the player skip the level. Lives on the level's manager
// object (tagged and named "GameManager") next to UIManager and RandomObjectScatter.
#pragma once

#include "Scripts/EggSortType.h"
#include "Scripts/TaskType.h"
#include "engine/core/Component.h"

class UIManager;

class GameManager : public hw::Component {
  public:
    EggSortType sortType = EggSortType::line;
    TaskType taskType = TaskType::chicken;
    hw::ObjectRef playerPhase2;
    int levelPhase = 0;
    int coins = 0;
    int toPickUp = 0;
    int levelGoalAmount = 0;
    bool phase2 = false;
    hw::Ref<UIManager> uIManager;
    hw::RoutineHandle info;
    hw::ObjectRef textInfo;

    void OnCreate() override;

    void NextPhase();
    void ActivateNextPhase();
    void LineArrangement();
    void CircleArrangement();
    void SquareArrangement();
    void AddCoins(int amount);
    void SkipLevel();
    void ShowInfo();
    hw::Routine Wait();

    static void Describe(hw::TypeBuilder<GameManager>& t);
};
