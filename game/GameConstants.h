// The numbers that bind the game's code to its scene list and its sound player: scenes by build
// index, sound effects by their place in the sound player's list of audio sources, and the prices
// of the two purchases. Every
// component, the program and the tests name them from here.
#pragma once

// Scenes by build index: 0 the start scene, 1 the main menu, 2 the level-select screen, then the
// levels, level n being scene n + 2.
namespace BuildIndex {
inline constexpr int kStart = 0;
inline constexpr int kMainMenu = 1;
inline constexpr int kLevelSelect = 2;
inline constexpr int kFirstLevel = 3;
inline constexpr int kLevelCount = 10;
inline constexpr int kLastLevel = kFirstLevel + kLevelCount - 1;

// The scene of level `level` (1-based), and the level a scene holds.
constexpr int OfLevel(int level) {
    return level + kFirstLevel - 1;
}
constexpr int LevelOf(int buildIndex) {
    return buildIndex - kFirstLevel + 1;
}
}  // namespace BuildIndex

// Sound effects: the index of each in the sound player's audioSources. Index 5 is played by no
// game code.
namespace Sfx {
inline constexpr int kEggPickUp = 0;  // an egg joins the group, or an obstacle knocks one out
inline constexpr int kHatchDoorway = 1;
inline constexpr int kChickenDoorway = 2;
inline constexpr int kDuckDoorway = 3;
inline constexpr int kCashRelease = 4;  // the truck lets its cash go
inline constexpr int kDoorway = 6;      // the group passes a formation or range doorway
inline constexpr int kCashPickUp = 7;
inline constexpr int kTruckLeaves = 8;
inline constexpr int kWin = 9;
inline constexpr int kLose = 10;
}  // namespace Sfx

// The coins each purchase costs; with fewer, a rewarded video pays for it.
namespace Price {
inline constexpr int kSkipLevel = 10;
inline constexpr int kCapacity = 10;  // three more backpack places
}  // namespace Price
