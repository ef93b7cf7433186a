#include "Scripts/UIManager.h"

#include "Scripts/SoundManagerScript.h"
#include "engine/core/World.h"

namespace {
constexpr int kWinSound = 9;
constexpr int kLoseSound = 10;
// The carrier's child shown when the level is won.
constexpr int kCarrierWinChild = 4;
constexpr int kLevelSelectScene = 2;
}  // namespace

void UIManager::OnCreate() {
    // A level scene always starts with time running, also when it was loaded from the pause.
    if (Time().TimeScale() == 0.0) Time().SetTimeScale(1.0);
}

void UIManager::GameOver() {
    PlaySound(kLoseSound);
    if (gameOverPanel) PopUp(*gameOverPanel);
}

void UIManager::GameWin() {
    PlaySound(kWinSound);
    if (hw::GameObject* carrier = FindWithTag("PlayerChar"))
        if (carrier->ChildCount() > kCarrierWinChild)
            carrier->Child(kCarrierWinChild)->SetActive(true);
    Invoke("GameWinRoutine", 1);
}

void UIManager::GameWinRoutine() {
    if (winPanel) PopUp(*winPanel);
}

void UIManager::PlaySound(int index) {
    if (hw::GameObject* soundObj = FindWithTag("SoundManager"))
        if (auto* sound = soundObj->Get<SoundManagerScript>()) sound->PlaySFXClip(index);
}

void UIManager::NextLevelWithOutAds() {
    // The level just played is unlocked on the level-select screen by the level manager, which
    // has not joined the game yet; until it does, this only returns to that screen.
    GetWorld().LoadScene(kLevelSelectScene);
}

void UIManager::PopUp(hw::GameObject& panel) {
    hw::GameObject* body = panel.ChildCount() > 0 ? panel.Child(0) : nullptr;
    if (body) body->SetLocalScale(hw::Vec3(0.01f));
    panel.SetActive(true);
    GetWorld().GetTrace().Event("panel", {{"panel", panel.Name()}});
    if (body) Tweens().Scale(*body, 0.07f, 0.15);
}

void UIManager::Describe(hw::TypeBuilder<UIManager>& t) {
    t.Name("UIManager")
        .Field("gameOverPanel", &UIManager::gameOverPanel)
        .Field("winPanel", &UIManager::winPanel)
        .Method("GameOver", &UIManager::GameOver)
        .Method("GameWin", &UIManager::GameWin)
        .Method("GameWinRoutine", &UIManager::GameWinRoutine)
        .Method("NextLevelWithOutAds", &UIManager::NextLevelWithOutAds);
}

HW_REGISTER_COMPONENT(UIManager);
