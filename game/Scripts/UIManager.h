// The level's interface manager, on the manager object tagged "GameManager" next to GameManager.
// At creation it sets game time running; GameOver plays the losing sound and pops up the
// game-over panel; NextLevelWithOutAds returns to the level-select screen.
#pragma once

#include "engine/core/Component.h"

class UIManager : public hw::Component {
  public:
    hw::ObjectRef gameOverPanel;

    void OnCreate() override;

    void GameOver();
    void NextLevelWithOutAds();

    static void Describe(hw::TypeBuilder<UIManager>& t);

  private:
    // Shows a panel: its first child grows from 0.01 to 0.07 in 0.15 s of game time.
    void PopUp(hw::GameObject& panel);
};
