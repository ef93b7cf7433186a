#include "engine/ui/LevelDatabase.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace hw {

void LevelEntry::SetScore(float value) {
    score = std::clamp(value, 0.0f, std::max(0.0f, maxScore));
}

int LevelEntry::Stars() const {
    if (maxScore <= 0) return 0;
    return std::clamp(static_cast<int>(std::floor(3 * score / maxScore)), 0, 3);
}

LevelDatabase& LevelDatabase::Named(std::string_view name) {
    static std::map<std::string, LevelDatabase, std::less<>> databases;
    auto it = databases.find(name);
    if (it == databases.end()) it = databases.emplace(std::string(name), LevelDatabase{}).first;
    return it->second;
}

}  // namespace hw
