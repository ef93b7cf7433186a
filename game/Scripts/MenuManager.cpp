/*
 * Passes both button handlers straight on to the world, keeps no state of its own, and registers
 * the handlers under their names.
 */
#include "Scripts/MenuManager.h"

#include "engine/core/World.h"

namespace {
constexpr int kLevelSelectScene = 2;
}  // namespace

void MenuManager::Play() {
    GetWorld().LoadScene(kLevelSelectScene);
}

void MenuManager::Quit() {
    GetWorld().Quit();
}

void MenuManager::Describe(hw::TypeBuilder<MenuManager>& t) {
    t.Name("MenuManager").Method("Play", &MenuManager::Play).Method("Quit", &MenuManager::Quit);
}

HW_REGISTER_COMPONENT(MenuManager);
