/*
 * Forwards the two button calls to the world, which loads the scene or quits; the component keeps
 * no state itself.
 */
#include "Scripts/MenuManager.h"

#include "GameConstants.h"
#include "engine/core/World.h"

namespace {}  // namespace

void MenuManager::Play() {
    GetWorld().LoadScene(BuildIndex::kLevelSelect);
}

void MenuManager::Quit() {
    GetWorld().Quit();
}

void MenuManager::Describe(hw::TypeBuilder<MenuManager>& t) {
    t.Name("MenuManager").Method("Play", &MenuManager::Play).Method("Quit", &MenuManager::Quit);
}

HW_REGISTER_COMPONENT(MenuManager);
