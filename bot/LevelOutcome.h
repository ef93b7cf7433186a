// What a level shows at the end of a bot's play, read from the game as the player sees it: the
// win or the game-over panel, and the birds loaded on the truck.
#pragma once

namespace hw {

class World;

enum class LevelOutcome { won, lost, none };

const char* LevelOutcomeName(LevelOutcome outcome);

// The win panel or the game-over panel, when one of them is shown.
LevelOutcome ShownOutcome(World& world);

// The birds on the truck now (none without a truck).
int BirdsOnTruck(World& world);

}  // namespace hw
