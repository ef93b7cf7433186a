// Throws objects out in jumps. On the manager object (tagged "GameManager") it is the flock
// scatter: `count` takes the level's goal at creation, and when phase two begins the first
// `count` birds of the level's kind jump out of the flock onto distinct random points of the
// field grid (x in minX..maxX-1, z in minZ..maxZ-1, at this object's height), raising the
// world's BirdSent event for each, which the level's manager counts. On the truck's cash object
// it is the cash scatter: ScatterCoins sends the cash items, its children, one after another onto
// a stack of 5 x 5 per layer at `targetPos`.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Event.h"

class RandomObjectScatter : public hw::Component {
  public:
    int maxX = 0;
    int maxZ = 0;
    int minX = 0;
    int minZ = 0;
    float jumpPower = 0;
    float jumpDuration = 0;
    int count = 0;
    hw::ObjectRef targetPos;
    hw::ObjectRef player;
    int chosenX = 0;
    int chosenZ = 0;
    std::vector<int> Xvals;
    std::vector<int> Zvals;

    void OnCreate() override;

    void ScatterPlayerObjects();
    // Hosted by the truck that starts it: it ends with the truck (or with this scatter).
    hw::Routine ScatterCoins();
    void GetChosenEmptyVals();
    bool isUsedX(int x) const;
    bool isUsedZ(int z) const;

    // Raised for each bird the flock scatter sends out onto the field.
    static hw::Event<>& BirdSent(hw::World& world);

    static void Describe(hw::TypeBuilder<RandomObjectScatter>& t);
};
