// What a level shows at the end of a bot's play, read from the game as the player sees it: the
// win or the game-over panel, the birds the group brings and those loaded on the truck.
#pragma once

namespace hw {

class World;

enum class LevelOutcome { won, lost, none };

const char* LevelOutcomeName(LevelOutcome outcome);

// The win panel or the game-over panel, when one of them is shown.
LevelOutcome ShownOutcome(World& world);

// The birds on the truck now (none without a truck).
int BirdsOnTruck(World& world);

// The birds of the kind the level asks for that the group holds now (none without a group).
int BirdsOfTheTask(World& world);

}  // namespace hw
