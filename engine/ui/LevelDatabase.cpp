/*
 * Keeps level scores in range, rates them in stars and finds a world's databases by name.
 */
#include "engine/ui/LevelDatabase.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/WorldService.h"

namespace hw {

void LevelEntry::SetScore(float value) {
    score = std::clamp(value, 0.0f, std::max(0.0f, maxScore));
}

int LevelEntry::Stars() const {
    // Also keeps the division below away from zero. With maxScore 100, a score of 66 gives
    // floor(1.98) = 1 star and 67 gives 2.
    if (maxScore <= 0) return 0;
    return std::clamp(static_cast<int>(std::floor(3 * score / maxScore)), 0, 3);
}

namespace {
// The databases of one world, by name.
struct LevelDatabases {
    std::map<std::string, LevelDatabase, std::less<>> byName;
};
}  // namespace

LevelDatabase& LevelDatabase::Named(World& world, std::string_view name) {
    auto& databases = WorldService<LevelDatabases>(world).byName;
    auto it = databases.find(name);
    // Map nodes stay put when others are added, so references returned earlier remain valid.
    if (it == databases.end()) it = databases.emplace(std::string(name), LevelDatabase{}).first;
    return it->second;
}

}  // namespace hw
