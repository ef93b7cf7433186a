// The main menu's two buttons: Play opens the level-select screen, Quit ends the game.
#pragma once

#include "engine/core/Component.h"

class MenuManager : public hw::Component {
  public:
    void Play();
    void Quit();

    static void Describe(hw::TypeBuilder<MenuManager>& t);
};
