#include "Scenes/LevelManager.h"

#include <cmath>
#include <string>

#include "GameConstants.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"

namespace {
constexpr float kScoreUnit = 1000;  // scores are stored in thousandths

std::string UnlockedKey(int levelNumber) {
    return "Level" + std::to_string(levelNumber) + "Unlocked";
}
std::string ScoreKey(int levelNumber) {
    return "Level" + std::to_string(levelNumber) + "Score";
}
}  // namespace

void LevelManager::OnCreate() {
    // A copy goes at once, so that it neither listens nor is found in the rest of this frame.
    if (Instance(GetWorld()).Claim(*this, hw::LaterInstance::removesItsObject)) LoadProgress();
}

void LevelManager::OnFirstFrame() {
    if (Instance(GetWorld()).Get() != this) return;
    // The level-select screens of every later scene raise the world's one pressed event.
    hw::LevelSelect::Pressed(GetWorld()).Add(*this, [this](const hw::LevelButton& level) {
        OnLevelButtonPressedCallBack(level);
    });
    // The level whose button the finger is on is read while the finger is down, so that its
    // load, at the lift, only builds it.
    hw::LevelSelect::Touched(GetWorld()).Add(*this, [this](const hw::LevelButton& level) {
        if (level.levelNumber >= 1 && level.levelNumber <= BuildIndex::kLevelCount)
            hw::PrepareScene(GetWorld(), BuildIndex::OfLevel(level.levelNumber));
    });
}

void LevelManager::UnlockedLevels(int levelNumber) {
    auto& entries = hw::LevelDatabase::Named(GetWorld(), levelDatabase).entries;
    const int count = static_cast<int>(entries.size());
    if (levelNumber < 1 || levelNumber > count) {
        GetLog().Warning("no level " + std::to_string(levelNumber) + " to record as finished");
        return;
    }
    hw::Store& store = GetStore();
    if (levelNumber < count) {
        // The 1-based number of the finished level is also the 0-based index of the next:
        // finishing 3 unlocks entries[3], the fourth. The last level has no next entry and only
        // gets its score.
        hw::LevelEntry& next = entries[static_cast<size_t>(levelNumber)];
        next.locked = false;
        store.SetInt(UnlockedKey(next.levelNumber), 1);
    }
    hw::LevelEntry& finished = entries[static_cast<size_t>(levelNumber - 1)];
    finished.SetScore(1);
    // The score is read back from the entry and rounded to the nearest thousandth, so 1.0 is
    // stored as 1000.
    store.SetInt(ScoreKey(finished.levelNumber),
                 static_cast<int>(std::lround(finished.score * kScoreUnit)));
}

void LevelManager::OnLevelButtonPressedCallBack(const hw::LevelButton& level) {
    const int n = level.levelNumber;
    GetWorld().LoadScene(n >= 1 && n <= BuildIndex::kLevelCount ? BuildIndex::OfLevel(n)
                                                                : BuildIndex::kStart);
}

void LevelManager::LoadProgress() {
    const hw::Store& store = GetStore();
    for (hw::LevelEntry& entry : hw::LevelDatabase::Named(GetWorld(), levelDatabase).entries) {
        // Any value but 1 leaves the entry's lock as it was shipped; loading never locks a level.
        if (store.GetInt(UnlockedKey(entry.levelNumber)) == 1) entry.locked = false;
        // Nothing lowers a score: a stored one only raises the shipped value.
        const std::string key = ScoreKey(entry.levelNumber);
        if (store.HasKey(key)) {
            const float stored = static_cast<float>(store.GetInt(key)) / kScoreUnit;
            if (stored > entry.score) entry.SetScore(stored);
        }
    }
}

void LevelManager::Describe(hw::TypeBuilder<LevelManager>& t) {
    t.Name("LevelManager")
        .Field("levelDatabase", &LevelManager::levelDatabase)
        .Method("UnlockedLevels", &LevelManager::UnlockedLevels);
}

HW_REGISTER_COMPONENT(LevelManager);
