// The road between the level-select screen and the levels. The first level manager created stays
// for the whole run (a later one removes itself): it loads the scene of the level whose button
// was pressed, and records a finished level in the level database that the level-select screen
// shows, unlocking the next one. Progress is also kept in the stored settings, under
// "Level<n>Unlocked" (1 once unlocked) and "Level<n>Score" (thousandths), and read back into the
// database when the first manager is created, so it survives a restart of the game.
#pragma once

#include <string>

#include "engine/core/ClassInstance.h"
#include "engine/core/Component.h"
#include "engine/ui/LevelSelect.h"

class LevelManager : public hw::Component {
  public:
    // The class-wide instance: the first level manager of the world's run.
    static hw::ClassInstance<LevelManager>& Instance(hw::World& world) {
        return hw::ClassInstance<LevelManager>::Of(world);
    }
    std::string levelDatabase = "levels";  // the database the level-select screen reads

    void OnCreate() override;
    void OnFirstFrame() override;

    // Level `levelNumber` (1-based) was finished: the next one unlocks, its score becomes 1.
    void UnlockedLevels(int levelNumber);
    // Level n loads scene n + 2; a number outside 1-10 loads the start scene.
    void OnLevelButtonPressedCallBack(const hw::LevelButton& level);

    static void Describe(hw::TypeBuilder<LevelManager>& t);

  private:
    // Brings the stored progress into the database.
    void LoadProgress();
};
