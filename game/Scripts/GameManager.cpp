/*
 * Carries a level from the run to phase two or to game over, and handles its coins and formation.
 * The first NextPhase() call judges the run: the goal must be used up and the flock must still
 * hold enough grown birds, after which ActivateNextPhase() follows with a short delay. Formation
 * changes store the new shape and then have the flock reassign its places. Skipping a level is
 * paid from the stored coins if they suffice, otherwise with a rewarded advert.
 */
#include "Scripts/GameManager.h"

#include <string>

#include "GameConstants.h"
#include "MultiplePluginAds/MultipleAdsManager.h"
#include "Scripts/PlayerManager.h"
#include "Scripts/RandomObjectScatter.h"
#include "Scripts/UIManager.h"
#include "engine/core/World.h"

namespace {
PlayerManager* FlockOf(const hw::Component& c) {
    hw::GameObject* group = c.FindWithTag("Player");
    return group ? group->Get<PlayerManager>() : nullptr;
}
}  // namespace

void GameManager::OnCreate() {
    toPickUp = 0;
    levelPhase = 0;
    coins = GetStore().GetInt("Coins");
    // The level's manager (the one found by the tag "GameManager") counts the birds the flock
    // scatter sends out.
    RandomObjectScatter::BirdSent(GetWorld()).Add(*this, [this] {
        if (hw::GameObject* found = FindWithTag("GameManager");
            found && found->Get<GameManager>() == this)
            ++toPickUp;
    });
}

void GameManager::NextPhase() {
    PlayerManager* flock = FlockOf(*this);
    const int oldPhase = levelPhase;
    // Raised before any decision, so a later call finds a value other than 0 and only counts on:
    // the run is judged once. HintScript also reads 0 here as "the run is still on".
    levelPhase = oldPhase + 1;
    GetWorld().GetTrace().Event("phase", {{"levelPhase", levelPhase}});
    if (oldPhase != 0) return;  // only the end of the run decides

    auto* ui = GetComponent<UIManager>();
    // The goal was missed during the run.
    if (levelGoalAmount >= 1 || !flock || !flock->HasChickenOrDuck()) {
        if (ui) ui->GameOver();
        return;
    }
    const int birds =
        taskType == TaskType::duck ? flock->NumberOfDucks() : flock->NumberOfChickens();
    GetLog().Info(std::to_string(birds));
    // Obstacles and stragglers may have taken grown birds away again.
    const auto* scatter = GetComponent<RandomObjectScatter>();
    // At a scatter count of 5, five grown birds of the task's kind go on to phase two and four end
    // the game, as does a missing scatter.
    if (scatter && birds >= scatter->count) {
        Invoke("ActivateNextPhase", 0.1);
    } else if (ui) {
        ui->GameOver();
    }
}

void GameManager::ActivateNextPhase() {
    if (auto* scatter = GetComponent<RandomObjectScatter>()) scatter->ScatterPlayerObjects();
    if (playerPhase2) playerPhase2->SetActive(true);
    // HintScript's phaseTwo trigger reads this flag, which turns true only after the scatter and
    // the phase-two object have had their turn.
    phase2 = true;
    GetWorld().GetTrace().Event("phase", {{"phase2", true}});
}

void GameManager::LineArrangement() {
    // Written before ReassignPickUps(), so the flock is called with the new formation already in
    // place; the circle and square versions keep the same order.
    sortType = EggSortType::line;
    GetWorld().GetTrace().Event("formation", {{"formation", "line"}});
    if (PlayerManager* flock = FlockOf(*this)) flock->ReassignPickUps();
}

void GameManager::CircleArrangement() {
    sortType = EggSortType::circle;
    GetWorld().GetTrace().Event("formation", {{"formation", "circle"}});
    if (PlayerManager* flock = FlockOf(*this)) flock->ReassignPickUps();
}

void GameManager::SquareArrangement() {
    sortType = EggSortType::square;
    GetWorld().GetTrace().Event("formation", {{"formation", "square"}});
    if (PlayerManager* flock = FlockOf(*this)) flock->ReassignPickUps();
}

void GameManager::AddCoins(int amount) {
    // A negative amount takes coins away: HouseTriggerScript passes -1 for each coin paid, so 7
    // becomes 6 both here and in the store.
    coins = hw::SaturatedSum(coins, amount);
    GetStore().SetInt("Coins", coins);
    GetWorld().GetTrace().Event("coins", {{"amount", amount}, {"coins", coins}});
}

void GameManager::SkipLevel() {
    const int stored = GetStore().GetInt("Coins");
    if (stored >= Price::kSkipLevel) {
        // The in-memory coins stay as they are: the scene is left straight away.
        GetStore().SetInt("Coins", stored - Price::kSkipLevel);
        GetWorld().GetTrace().Event("purchase", {{"what", "skip"}, {"paid", "coins"}});
        GetLog().Info("Available");
        if (uIManager) uIManager->NextLevelWithOutAds();
        return;
    }
    auto& ads = MultipleAdsManager::Instance(GetWorld());
    if (!ads) {
        GetLog().Error("no ads facade to ask for a rewarded advert");
        return;
    }
    GetWorld().GetTrace().Event("purchase", {{"what", "skip"}, {"paid", "advert"}});
    // The callbacks hold handles, not `this`, and test them when they run, as the objects may be
    // gone by the time the advert answers.
    hw::Ref<UIManager> ui = uIManager;
    hw::Ref<GameManager> self = Handle<GameManager>();
    ads->RewardedAds(
        [ui] {
            if (ui) ui->NextLevelWithOutAds();
        },
        [self] {
            if (self) self->ShowInfo();
        });
}

void GameManager::ShowInfo() {
    // Without this stop, a call 1.5 seconds after the first would have its message hidden half a
    // second later by the older routine.
    if (info) StopRoutine(info);
    info = StartRoutine(Wait());
}

hw::Routine GameManager::Wait() {
    if (textInfo) textInfo->SetActive(true);
    co_await hw::WaitSeconds{2};
    if (textInfo) textInfo->SetActive(false);
    // Clears the handle so that the next ShowInfo() does not try to stop a routine that has
    // already ended.
    info.Reset();
}

void GameManager::Describe(hw::TypeBuilder<GameManager>& t) {
    t.Name("GameManager")
        .Field("sortType", &GameManager::sortType)
        .Field("taskType", &GameManager::taskType)
        .Field("playerPhase2", &GameManager::playerPhase2)
        .Field("levelPhase", &GameManager::levelPhase)
        .Field("coins", &GameManager::coins)
        .Field("toPickUp", &GameManager::toPickUp)
        .Field("levelGoalAmount", &GameManager::levelGoalAmount)
        .Field("phase2", &GameManager::phase2)
        .Field("uIManager", &GameManager::uIManager)
        .Field("textInfo", &GameManager::textInfo)
        .Method("NextPhase", &GameManager::NextPhase)
        .Method("ActivateNextPhase", &GameManager::ActivateNextPhase)
        .Method("LineArrangement", &GameManager::LineArrangement)
        .Method("CircleArrangement", &GameManager::CircleArrangement)
        .Method("SquareArrangement", &GameManager::SquareArrangement)
        .Method("AddCoins", &GameManager::AddCoins)
        .Method("SkipLevel", &GameManager::SkipLevel)
        .Method("ShowInfo", &GameManager::ShowInfo);
}

HW_REGISTER_COMPONENT(GameManager);
