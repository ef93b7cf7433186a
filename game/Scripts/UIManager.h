// The level's interface manager, on the manager object tagged "GameManager" next to GameManager.
// At creation it sets game time running; GameOver plays the losing sound and pops up the
// game-over panel; GameWin plays the winning sound, shows the carrier's fifth child and pops up
// the win panel a second later; NextLevelWithOutAds returns to the level-select screen.
#pragma once

#include "engine/core/Component.h"

class UIManager : public hw::Component {
  public:
    hw::ObjectRef gameOverPanel;
    hw::ObjectRef winPanel;

    void OnCreate() override;

    void GameOver();
    void GameWin();
    void GameWinRoutine();
    void NextLevelWithOutAds();

    static void Describe(hw::TypeBuilder<UIManager>& t);

  private:
    // The sound player is looked up at each call.
    void PlaySound(int index);
    // Shows a panel: its first child grows from 0.01 to 0.07 in 0.15 s of game time.
    void PopUp(hw::GameObject& panel);
};
