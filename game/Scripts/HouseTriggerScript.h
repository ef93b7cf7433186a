// The house plot, switched on by the truck once it has left. While the carrier stands inside, a
// coin is paid each time `cashTimer` passes `cashDelay`; the coins paid are kept in the stored
// "HouseTriggerProgress" (one value for the whole game), so a retried level asks only for the
// rest of the price. When the price is paid the level is recorded as finished (its score and the
// next level's unlock stored at once), the house pops up and "GameWin" follows 2.5 s later;
// with no coins and no cash left lying under `cashHolder`, "GameLose" follows 2.5 s later.
#pragma once

#include "engine/core/Component.h"

namespace hw {
class Text;
}

class GameManager;

class HouseTriggerScript : public hw::Component {
  public:
    int cashAmount = 0;
    float cashTimer = 0;
    float cashDelay = 0;
    hw::Ref<hw::Text> cashText;
    hw::ObjectRef house;
    hw::ObjectRef cashHolder;
    hw::Ref<GameManager> GM;
    bool winnerCalled = false;

    void OnCreate() override;
    void OnTriggerStay(hw::Collider& other) override;

    bool checkCash(const hw::GameObject& holder) const;
    void DeactivateChildren();
    void GameWin();
    void GameLose();

    static void Describe(hw::TypeBuilder<HouseTriggerScript>& t);

  private:
    void ShowPrice();
    // The house pops up, the plot's own parts go, and the win follows.
    void Win();
};
