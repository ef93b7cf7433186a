// The list of levels that the level-select control shows and the level manager updates: one
// entry per level in order, each with its number, a maximum score, a locked flag and a score.
// Databases live in the world's memory for the whole run, by name; the game ships their first
// state as data, which the program puts in place at start-up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hw {

class World;

struct LevelEntry {
    int levelNumber = 0;
    float maxScore = 1;
    bool locked = true;
    float score = 0;

    // Sets the score, kept within 0..maxScore.
    void SetScore(float value);
    // floor(3 * score / maxScore), 0..3.
    int Stars() const;
};

class LevelDatabase {
  public:
    std::vector<LevelEntry> entries;

    // The world's database of that name, created empty on first use.
    static LevelDatabase& Named(World& world, std::string_view name);
};

}  // namespace hw
