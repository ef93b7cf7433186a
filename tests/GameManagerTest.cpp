/*
 * Runs GameManager inside a small scene and checks what it decides and stores: game over or phase
 * two, the coins, skipping the level, the information message and where the birds land. Load
 * builds the scene and marks each bird's kind; a test may then lower levelGoalAmount by hand in
 * place of real growth, calls the manager and lets time pass with RunSeconds, because several
 * results come after a delay. Results are read from object states, the log, the store, the pending
 * delays and the recorded sounds. Loads within one test share the world, so stored coins and
 * earlier sounds carry over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameConstants.h"
#include "GameFixtures.h"
#include "MultiplePluginAds/MultipleAdsManager.h"
#include "Scripts/EggScript.h"
#include "Scripts/GameManager.h"
#include "Scripts/PlayerManager.h"
#include "Scripts/RandomObjectScatter.h"
#include "Scripts/UIManager.h"

namespace {

enum Bird { kEgg, kChicken, kDuck };

// A tiny level (scene 3): the manager object with its interface and flock scatter, a game-over
// panel, an information text, an inactive carrier, the sound player, the ads facade and the
// player group whose members are the given birds, in join order, behind the body (child 0).
class Level : public ::testing::Test {
  protected:
    hw::World world;
    GameManager* manager = nullptr;
    hw::GameObject* group = nullptr;
    hw::GameObject* panel = nullptr;
    hw::GameObject* text = nullptr;
    hw::GameObject* carrier = nullptr;

    void Load(int goal, TaskType task, const std::vector<Bird>& birds) {
        // An empty scene is enough here: SkipLevel needs a level select it can load, and the test
        // reads nothing but the active scene's index.
        world.RegisterScene(BuildIndex::kLevelSelect, {"levels", [](hw::World&) { return true; }});
        // The builder runs again on a later load, when Load has already returned, so goal, task
        // and birds are captured by value. The fixture is reached through its pointer, and each
        // build refreshes group, manager and the other members.
        world.RegisterScene(BuildIndex::kFirstLevel,
                            {"level1", [&, goal, task, birds](hw::World& w) {
                                 gametest::AddSoundPlayer(w, "Sound");
                                 w.CreateObject("Ads").Add<MultipleAdsManager>();
                                 BuildGroup(w, birds.size());
                                 BuildManager(w, goal, task);
                                 return true;
                             }});
        ASSERT_TRUE(world.LoadSceneNow(BuildIndex::kFirstLevel));
        // The kinds are set after the load because the builder fills in group. Child 0 is the
        // body, so bird i is child i + 1: with {kEgg, kDuck}, child 1 stays unhatched and child 2
        // becomes a hatched duck. Loading the scene again does not repeat this loop.
        for (size_t i = 0; i < birds.size(); ++i) {
            auto* egg = group->Child(static_cast<int>(i) + 1)->Get<EggScript>();
            egg->isHatched = birds[i] != kEgg;
            egg->isChicken = birds[i] == kChicken;
            egg->isDuck = birds[i] == kDuck;
        }
    }

    void BuildGroup(hw::World& w, size_t members) {
        group = &w.CreateObject("Player");
        group->SetTag("Player");
        w.CreateObject("Body", group);
        auto& flock = group->Add<PlayerManager>();
        flock.destroyThreshold = 100;
        for (size_t i = 0; i < members; ++i)
            w.CreateObject("Member" + std::to_string(i), group).Add<EggScript>();
    }

    void BuildManager(hw::World& w, int goal, TaskType task) {
        hw::GameObject& obj = w.CreateObject("GameManager");
        obj.SetTag("GameManager");
        panel = &w.CreateObject("GameOverPanel");
        w.CreateObject("PopUp", panel);
        panel->SetActive(false);
        text = &w.CreateObject("TextInfo");
        text->SetActive(false);
        carrier = &w.CreateObject("Carrier");
        carrier->SetActive(false);
        manager = &obj.Add<GameManager>();
        auto& ui = obj.Add<UIManager>();
        auto& scatter = obj.Add<RandomObjectScatter>();
        ui.gameOverPanel = panel->Handle();
        // The goal must be in place before the load ends, because the scatter's count takes it
        // over by then. Lowering levelGoalAmount afterwards leaves that count as it was.
        manager->levelGoalAmount = goal;
        manager->taskType = task;
        manager->uIManager = obj.GetRef<UIManager>();
        manager->textInfo = text->Handle();
        manager->playerPhase2 = carrier->Handle();
        scatter.maxX = 5;
        scatter.maxZ = 5;
        scatter.jumpPower = 1;
        scatter.jumpDuration = 0.5f;
    }

    // Ties the two signs of a game over together: the lose sound must have been recorded exactly
    // when the panel is active. It relies on the recorder holding no sounds from an earlier load.
    bool GameOverShown() {
        EXPECT_EQ(gametest::Plays(world, Sfx::kLose) > 0, panel->ActiveSelf());
        return panel->ActiveSelf();
    }
};

// The run ends with `left` still to grow; the level's goal was `goal` at the start.
struct Decision {
    const char* what;
    int goal;
    // What remains of the goal when the run ends; zero or less means that enough birds have grown.
    // With goal 1 and three ducks it is 1 - 3 = -2.
    int left;
    TaskType task;
    std::vector<Bird> birds;
    bool phaseTwo;
};

TEST_F(Level, NextPhaseDecidesBetweenGameOverAndPhaseTwo) {
    // Phase two needs nothing left of the goal and at least the starting goal's number of birds of
    // the task's kind. With goal 2, left 0 and one chicken the game is over, while two chickens
    // pass. The last case shows the exception at goal 0: no grown bird loses, although 0 would
    // meet the goal.
    const Decision cases[] = {
        {"goal still 1, many of both kinds",
         2,
         1,
         TaskType::chicken,
         {kChicken, kChicken, kDuck, kDuck},
         false},
        {"exactly the goal's number", 2, 0, TaskType::chicken, {kDuck, kChicken, kChicken}, true},
        {"one short of the goal", 2, 0, TaskType::chicken, {kChicken, kDuck, kDuck}, false},
        {"more grown than the goal", 1, -2, TaskType::duck, {kDuck, kDuck, kDuck}, true},
        {"a duck level counts no chickens",
         2,
         0,
         TaskType::duck,
         {kChicken, kChicken, kDuck},
         false},
        {"a single bird", 1, 0, TaskType::chicken, {kChicken}, true},
        {"the only bird joined last", 1, 0, TaskType::duck, {kEgg, kChicken, kDuck}, true},
        {"no bird at all", 0, 0, TaskType::chicken, {kEgg, kEgg}, false},
    };
    for (const Decision& c : cases) {
        SCOPED_TRACE(c.what);
        // The log and the sounds of the case before are dropped first. A lose sound left from a
        // game over would contradict the hidden panel of the next phase-two case in GameOverShown.
        world.GetLog().Clear();
        gametest::Recorded(world).Clear();
        Load(c.goal, c.task, c.birds);
        ASSERT_EQ(world.FindWithTag("GameManager")->Get<RandomObjectScatter>()->count, c.goal);
        manager->levelGoalAmount = c.left;

        manager->NextPhase();
        EXPECT_EQ(manager->levelPhase, 1);
        // Phase two starts after a short delay: at 0.05 s it must still be off, and by 0.15 s the
        // decision must show.
        gametest::RunSeconds(world, 0.05);
        EXPECT_FALSE(manager->phase2);
        gametest::RunSeconds(world, 0.1);
        EXPECT_EQ(manager->phase2, c.phaseTwo);
        EXPECT_EQ(carrier->ActiveSelf(), c.phaseTwo);
        EXPECT_EQ(GameOverShown(), !c.phaseTwo);
    }
}

TEST_F(Level, NextPhaseWritesTheCountOfTheTaskKind) {
    Load(1, TaskType::duck, {kDuck, kChicken, kDuck});
    manager->levelGoalAmount = 0;
    // Lines written while loading would spoil the comparison, which demands that the count be the
    // one Info line.
    world.GetLog().Clear();
    manager->NextPhase();
    // The ducks, not the chicken, and as a bare number.
    std::vector<std::string> info;
    for (const hw::LogLine& line : world.GetLog().Lines())
        if (line.level == hw::LogLevel::Info) info.push_back(line.text);
    EXPECT_EQ(info, std::vector<std::string>{"2"});
}

TEST_F(Level, ASecondNextPhaseOnlyMovesTheCounterOn) {
    Load(1, TaskType::chicken, {kChicken});
    manager->levelGoalAmount = 0;
    manager->NextPhase();
    manager->NextPhase();
    EXPECT_EQ(manager->levelPhase, 2);
    // One pending call means that the second NextPhase did not schedule phase two again, nor
    // cancel the call already waiting.
    EXPECT_EQ(world.Delays().PendingOn(*manager).size(), 1u);
    gametest::RunSeconds(world, 0.2);
    EXPECT_TRUE(manager->phase2);
    EXPECT_FALSE(GameOverShown());
}

TEST_F(Level, ASecondNextPhaseAfterGameOverDecidesNothing) {
    Load(1, TaskType::chicken, {kChicken});
    manager->NextPhase();  // goal still 1: game over
    ASSERT_TRUE(GameOverShown());
    // With the goal now met, a fresh decision would lead to phase two. The empty delay list and
    // the single recorded sound show that none is made.
    manager->levelGoalAmount = 0;
    manager->NextPhase();
    EXPECT_EQ(manager->levelPhase, 2);
    EXPECT_TRUE(world.Delays().PendingOn(*manager).empty());
    EXPECT_EQ(gametest::Recorded(world).History().size(), 1u);
}

TEST_F(Level, CoinsAreLoadedAndKeptInStepWithTheStore) {
    Load(1, TaskType::chicken, {});
    EXPECT_EQ(manager->coins, 0) << "absent stored coins read as 0";
    // Writing to the store does not touch the living manager, so the scene is loaded again to
    // create one that reads the 7. Then 7 + 1 - 3 = 5 must stand in both places.
    world.GetStore().SetInt("Coins", 7);
    ASSERT_TRUE(world.LoadSceneNow(BuildIndex::kFirstLevel));
    manager = world.FindWithTag("GameManager")->Get<GameManager>();
    EXPECT_EQ(manager->coins, 7);
    manager->AddCoins(1);
    manager->AddCoins(-3);
    EXPECT_EQ(manager->coins, 5);
    EXPECT_EQ(world.GetStore().GetInt("Coins"), 5);

    // Near the most an int holds, coins stop there instead of wrapping round to a debt.
    world.GetStore().SetInt("Coins", 2147483645);
    ASSERT_TRUE(world.LoadSceneNow(BuildIndex::kFirstLevel));
    manager = world.FindWithTag("GameManager")->Get<GameManager>();
    // The second call reaches the limit and the other three change nothing. The excess is not
    // remembered either: taking one coin away gives 2147483646.
    for (int i = 0; i < 5; ++i) manager->AddCoins(1);
    EXPECT_EQ(manager->coins, 2147483647);
    EXPECT_EQ(world.GetStore().GetInt("Coins"), 2147483647);
    manager->AddCoins(-1);
    EXPECT_EQ(world.GetStore().GetInt("Coins"), 2147483646);
}

TEST_F(Level, ArrangementsSetTheFormation) {
    Load(1, TaskType::chicken, {kChicken, kDuck});
    manager->SquareArrangement();
    EXPECT_EQ(manager->sortType, EggSortType::square);
    manager->CircleArrangement();
    EXPECT_EQ(manager->sortType, EggSortType::circle);
    manager->LineArrangement();
    EXPECT_EQ(manager->sortType, EggSortType::line);
}

TEST_F(Level, SkipLevelPaysTenStoredCoins) {
    Load(1, TaskType::chicken, {});
    // The store is filled after the manager was created, so its own coins are still 0. That the
    // skip succeeds shows that SkipLevel reads the store.
    world.GetStore().SetInt("Coins", 10);
    manager->SkipLevel();
    EXPECT_EQ(world.GetStore().GetInt("Coins"), 0);
    EXPECT_EQ(manager->coins, 0) << "the coins loaded at creation are not changed";
    EXPECT_TRUE(world.GetLog().Contains("Available"));
    hw::RunHeadlessFrames(world, 1);
    EXPECT_EQ(world.ActiveSceneIndex(), BuildIndex::kLevelSelect);
}

TEST_F(Level, SkipLevelWithNineCoinsFallsBackToTheInformation) {
    Load(1, TaskType::chicken, {});
    // One coin short of the price: nothing is taken and the level stays loaded.
    world.GetStore().SetInt("Coins", 9);
    manager->SkipLevel();
    EXPECT_EQ(world.GetStore().GetInt("Coins"), 9);
    EXPECT_FALSE(world.GetLog().Contains("Available"));
    EXPECT_TRUE(text->ActiveSelf()) << "no advert to offer: the information shows";
    hw::RunHeadlessFrames(world, 1);
    EXPECT_EQ(world.ActiveSceneIndex(), BuildIndex::kFirstLevel);
}

TEST_F(Level, ShowInfoAgainKeepsTheMessageUpTwoSecondsAfterTheSecondCall) {
    Load(1, TaskType::chicken, {});
    manager->ShowInfo();
    EXPECT_TRUE(text->ActiveSelf());
    // The first call alone would hide the text at 2 s. The second call at 1.5 s has to replace
    // that deadline, moving it to 3.5 s; the checks fall at 3.4 s and 3.55 s.
    gametest::RunSeconds(world, 1.5);
    manager->ShowInfo();
    gametest::RunSeconds(world, 1.9);
    EXPECT_TRUE(text->ActiveSelf()) << "3.4 s after the first call, 1.9 s after the second";
    gametest::RunSeconds(world, 0.15);
    EXPECT_FALSE(text->ActiveSelf());
    EXPECT_FALSE(manager->info);
}

// Phase two: the first `count` birds of the level's kind jump onto distinct points of the field.
TEST_F(Level, PhaseTwoScattersTheFirstCountBirdsOfTheTaskKind) {
    Load(2, TaskType::chicken, {kChicken, kDuck, kChicken, kChicken});
    manager->levelGoalAmount = 0;
    manager->NextPhase();
    // Long enough for the delay before phase two, at most 0.15 s, and the jump of 0.5 s, so the
    // birds have landed when their positions are read.
    gametest::RunSeconds(world, 0.7);
    ASSERT_TRUE(manager->phase2);
    EXPECT_EQ(manager->toPickUp, 2);
    // The chickens are children 1, 3 and 4. A count of 2 takes 1 and 3, skipping the duck between
    // them.
    const hw::Vec3 first = group->Child(1)->Position();
    const hw::Vec3 second = group->Child(3)->Position();
    EXPECT_NE(first, second);
    for (const hw::Vec3 p : {first, second}) {
        EXPECT_EQ(p.x, std::floor(p.x));
        EXPECT_EQ(p.z, std::floor(p.z));
        EXPECT_TRUE(p.x >= 0 && p.x < 5 && p.z >= 0 && p.z < 5) << p.x << ", " << p.z;
        EXPECT_FLOAT_EQ(p.y, 0.0f);
    }
    EXPECT_EQ(group->Child(2)->Position(), hw::Vec3(0)) << "the duck stays in the flock";
    EXPECT_EQ(group->Child(4)->Position(), hw::Vec3(0)) << "a chicken beyond the goal stays";
    EXPECT_EQ(group->ChildCount(), 5) << "the birds stay children of the group";
}

TEST_F(Level, PhaseTwoWithAGoalOfZeroSendsNoBird) {
    Load(0, TaskType::duck, {kDuck, kDuck});
    // The goal is 0 from the start, so nothing has to be lowered, and two grown ducks are enough
    // to enter phase two.
    manager->NextPhase();
    gametest::RunSeconds(world, 0.7);
    ASSERT_TRUE(manager->phase2);
    EXPECT_EQ(manager->toPickUp, 0);
    EXPECT_EQ(group->Child(1)->Position(), hw::Vec3(0));
}

TEST_F(Level, EveryLandingPointBringsANewXOrANewZ) {
    Load(1, TaskType::chicken, {});
    auto* scatter = world.FindWithTag("GameManager")->Get<RandomObjectScatter>();
    scatter->maxX = 3;
    scatter->maxZ = 3;
    for (int k = 0; k < 3; ++k) {
        // Copies are taken before the draw because the draw adds its own values to both lists. A
        // point may share its x or its z with earlier ones, but not both with used values.
        const std::vector<int> xs = scatter->Xvals;
        const std::vector<int> zs = scatter->Zvals;
        scatter->GetChosenEmptyVals();
        EXPECT_TRUE(std::find(xs.begin(), xs.end(), scatter->chosenX) == xs.end() ||
                    std::find(zs.begin(), zs.end(), scatter->chosenZ) == zs.end());
    }
    // A field whose every x and z has been used still ends the draw.
    for (int k = 0; k < 3; ++k) scatter->GetChosenEmptyVals();
    // The first draw uses up one x and one z and each later one at least one more, so five draws
    // exhaust the 3 + 3 values. The sixth finds nothing new, yet must return and record its x like
    // the others.
    EXPECT_EQ(scatter->Xvals.size(), 6u);
}

}  // namespace
