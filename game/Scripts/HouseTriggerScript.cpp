#include "Scripts/HouseTriggerScript.h"

#include <algorithm>
#include <string>

#include "Scripts/GameManager.h"
#include "Scripts/UIManager.h"
#include "engine/core/Store.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"

namespace {
constexpr const char* kProgressKey = "HouseTriggerProgress";
constexpr double kOutcomeDelay = 2.5;
constexpr float kPopUpFrom = 0.1f;
constexpr double kPopUpSeconds = 1;
// The trigger's children from this index on are switched off when the house pops up.
constexpr int kFirstPlotChild = 2;

// Looked up when the delayed outcome fires; on null the outcome call does nothing.
UIManager* LevelInterface(const hw::Component& c) {
    hw::GameObject* managerObj = c.FindWithTag("GameManager");
    return managerObj ? managerObj->Get<UIManager>() : nullptr;
}
}  // namespace

void HouseTriggerScript::OnCreate() {
    winnerCalled = false;
    if (hw::GameObject* managerObj = FindWithTag("GameManager"))
        GM = managerObj->GetRef<GameManager>();
    ShowPrice();
    // Coins paid into a house before (in a lost attempt, or another level) are taken off. A house
    // that they pay in full is a paid house: its price is 0 and the carrier's first step inside
    // wins it. A stored progress below zero (a damaged file) counts as none.
    const int paid = std::max(GetStore().GetInt(kProgressKey), 0);
    cashAmount = cashAmount > paid ? cashAmount - paid : 0;
    ShowPrice();
}

void HouseTriggerScript::OnTriggerStay(hw::Collider& other) {
    if (!other.Object().CompareTag("PlayerChar") || !GM) return;
    if (cashAmount > 0) {
        cashTimer += Time().FixedDeltaTime();
        if (cashTimer > cashDelay && GM->coins >= 1) {
            --cashAmount;
            cashTimer = 0;
            GetStore().SetInt(kProgressKey,
                              hw::SaturatedSum(std::max(GetStore().GetInt(kProgressKey), 0), 1));
            GM->AddCoins(-1);
            GetWorld().GetTrace().Event("payment", {{"left", cashAmount}});
            ShowPrice();
        }
    }
    // The outcome is decided once; the payments above go on regardless.
    if (winnerCalled) return;
    if (cashAmount <= 0) {
        Win();
    } else if (cashHolder && checkCash(*cashHolder) && GM->coins == 0) {
        Invoke("GameLose", kOutcomeDelay);
        winnerCalled = true;
        GetWorld().GetTrace().Event("house", {{"outcome", "lost"}, {"left", cashAmount}});
    }
}

void HouseTriggerScript::Win() {
    GetStore().SetInt(kProgressKey, 0);
    // The win is recorded now, not when the player leaves the win panel: a level left by its
    // main-menu button, the back key or by quitting the game stays won.
    if (UIManager* ui = LevelInterface(*this)) ui->RecordFinish();
    if (house) {
        const hw::Vec3 scale = house->LocalScale();
        house->SetLocalScale(scale * kPopUpFrom);
        house->SetActive(true);
        Tweens().Scale(*house, scale, kPopUpSeconds);
    }
    DeactivateChildren();
    Invoke("GameWin", kOutcomeDelay);
    winnerCalled = true;
    GetWorld().GetTrace().Event("house", {{"outcome", "won"}});
}

// True when no direct child has an enabled renderer: hidden bundles and children without a
// renderer count as taken, and an empty holder gives true.
bool HouseTriggerScript::checkCash(const hw::GameObject& holder) const {
    for (const hw::GameObject* item : holder.Children()) {
        const auto* bundle = item->Get<hw::MeshRenderer>();
        if (bundle && bundle->enabled) return false;
    }
    return true;
}

void HouseTriggerScript::DeactivateChildren() {
    hw::GameObject& plot = Object();
    for (int i = kFirstPlotChild; i < plot.ChildCount(); ++i) plot.Child(i)->SetActive(false);
}

void HouseTriggerScript::GameWin() {
    if (UIManager* ui = LevelInterface(*this)) ui->GameWin();
}

void HouseTriggerScript::GameLose() {
    if (UIManager* ui = LevelInterface(*this)) ui->GameOver();
}

void HouseTriggerScript::ShowPrice() {
    if (cashText) cashText->SetText(std::to_string(cashAmount));
}

// Win and OnTriggerStay pass "GameWin" and "GameLose" to Invoke as strings, which must match the
// names registered here.
void HouseTriggerScript::Describe(hw::TypeBuilder<HouseTriggerScript>& t) {
    t.Name("HouseTriggerScript")
        .Field("cashAmount", &HouseTriggerScript::cashAmount)
        .Field("cashTimer", &HouseTriggerScript::cashTimer)
        .Field("cashDelay", &HouseTriggerScript::cashDelay)
        .Field("cashText", &HouseTriggerScript::cashText)
        .Field("house", &HouseTriggerScript::house)
        .Field("cashHolder", &HouseTriggerScript::cashHolder)
        .Field("GM", &HouseTriggerScript::GM)
        .Field("winnerCalled", &HouseTriggerScript::winnerCalled)
        .Method("DeactivateChildren", &HouseTriggerScript::DeactivateChildren)
        .Method("GameWin", &HouseTriggerScript::GameWin)
        .Method("GameLose", &HouseTriggerScript::GameLose);
}

HW_REGISTER_COMPONENT(HouseTriggerScript);
