// The level's interface, on the manager object tagged "GameManager" next to GameManager: the coin
// counter, the task counter of the run, the heat meter (how far the flock is stretched), the
// delivery counter of phase two, the game-over, win and pause panels and the operations behind
// their buttons. It reads the level state every frame and never changes it; it is the one
// component that changes the game time scale.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Tween.h"
#include "engine/ui/Text.h"

class UIManager : public hw::Component {
  public:
    hw::ObjectRef heatMeter;     // the needle: only its rotation about z is driven
    hw::ObjectRef heatMeterObj;  // the whole meter, hidden for good once phase two begins
    hw::Ref<hw::Text> coinstext;
    hw::Ref<hw::Text> taskText;
    hw::Ref<hw::Text> levelText;
    hw::ObjectRef phase2TaskObj;  // its child 0 carries the delivery counter's label
    hw::ObjectRef gameOverPanel;  // each panel's child 0 is the part that pops up
    hw::ObjectRef winPanel;
    hw::ObjectRef pausePanel;
    int amnt = 0;
    hw::TweenHandle heatMeterTween;
    hw::ObjectRef truck;  // found by the tag "Truck" at creation
    int target = 0;       // the level's goal as the designer set it
    // The goal shown as the level opens ("Raise 3 chickens"), faded out as the run gets going.
    hw::Ref<hw::Text> goalText;
    // The kind of bird the task counter counts ("CHICKENS"), next to it.
    hw::Ref<hw::Text> taskKindText;
    // Shown during the run only, hidden with the heat meter once phase two begins (the task
    // counter, whose place the house's price takes).
    std::vector<hw::ObjectRef> runPhaseObjects;

    void OnCreate() override;
    void OnFrame() override;
    // The program sent away pauses the level, so that its pause panel shows on return.
    void OnApplicationPause(bool paused) override;

    void UpdateHeatMeterUI();
    void GameOver();
    void GameWin();
    void GameWinRoutine();
    void Pause();
    void Resume();
    void Restart();
    void RestartWithoutAds();
    void NextLevel();
    void NextLevelWithOutAds();
    // The level just played is finished (won, or skipped): the level manager records it at once,
    // its score and the next level's unlock stored, whatever the player does next.
    void RecordFinish();
    void MainMenu();
    void InitializeLevelText();

    static void Describe(hw::TypeBuilder<UIManager>& t);

  private:
    // Shows a panel: its first child grows from 0.01 to 0.07 in 0.15 s of game time.
    hw::TweenHandle PopUp(hw::GameObject& panel);
    void PlaySound(int index);
    // Leaves the level for a front-end screen, with time running there.
    void LeaveLevel(int buildIndex);
    void ShowGoal();
    hw::Routine FadeGoal();

    hw::TweenHandle pauseStop_;  // the pause pop-up, whose completion stops time
    // The heat needle's aim as Euler angles and as the rotation worked out from them, and the
    // carrier's rotation with its Euler angles: both stay the same over many frames, and
    // working them out again every frame was most of the meter's cost.
    bool needleKept_ = false;
    hw::Vec3 needleAim_{0, 0, 0};
    hw::Quat needleTurn_{1, 0, 0, 0};
    hw::Quat carrierTurn_{1, 0, 0, 0};
    hw::Vec3 carrierAngles_{0, 0, 0};
};
