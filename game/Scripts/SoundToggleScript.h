// The sound on/off switch of the main menu and the pause panel: a button whose click turns the
// game's sound effects off or back on (SoundManagerScript::SetSoundOn, stored, so the choice
// survives a relaunch). `offMark` (a slash across the speaker) shows while the sound is off.
#pragma once

#include "engine/core/Component.h"

class SoundToggleScript : public hw::Component {
  public:
    hw::ObjectRef offMark;

    void OnCreate() override;
    void Toggle();

    static void Describe(hw::TypeBuilder<SoundToggleScript>& t);

  private:
    void Show();
};
