// A won level is recorded the moment its house is paid: its stars and the next level's unlock are
// in the stored settings before the win panel shows, however the player then leaves the level.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameFixtures.h"
#include "Scripts/GameManager.h"
#include "engine/core/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/LevelDatabase.h"
#include "engine/ui/UiRect.h"
#include "tests/TestFolder.h"
#include "tests/TestPointer.h"

namespace {

// A finger tapping the win panel's button, or the back key, as the player uses them.
void Tap(hw::World& world, hw::TestPointer& finger, const std::string& button) {
    hw::GameObject* o = gametest::At(world, "Canvas/WinPanel/PopUp/Content/" + button);
    ASSERT_TRUE(o && o->ActiveInHierarchy()) << button;
    const hw::Vec2 at = o->Get<hw::UiRect>()->Rect().Center();
    finger.next = {true, true, false, at};
    hw::RunHeadlessFrames(world, 1);
    finger.next = {false, false, true, at};
}

TEST(LevelWin, IsRecordedWhenTheHouseIsPaidHoweverTheWinPanelIsLeft) {
    struct Way {
        const char* name;
        std::function<void(hw::World&, hw::TestPointer&)> leave;  // with the win panel up
        int sceneAfter;
    };
    const Way ways[] = {
        {"NEXT LEVEL", [](hw::World& w, hw::TestPointer& f) { Tap(w, f, "NextLevel"); },
         BuildIndex::kLevelSelect},
        {"MAIN MENU", [](hw::World& w, hw::TestPointer& f) { Tap(w, f, "MainMenu"); },
         BuildIndex::kMainMenu},
        {"the back key", [](hw::World&, hw::TestPointer& f) { f.back = true; },
         BuildIndex::kMainMenu},
        {"quitting before the panel shows", nullptr, BuildIndex::OfLevel(1)},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const std::string file = hw::test::TestFile(std::string(way.name) + ".db");
        {
            hw::World world;
            world.GetLog().SetEcho(false);
            world.SetStore(hw::OpenSqliteStore(file, world.GetLog()));
            auto input = std::make_unique<hw::TestPointer>();
            hw::TestPointer& finger = *input;
            world.SetInputSource(std::move(input));
            hw::Store& store = world.GetStore();
            // The coins paid into houses before cover this one: the carrier's first step inside
            // pays it.
            store.SetInt("HouseTriggerProgress", 100);
            ASSERT_TRUE(gametest::StartShippedScene(world, BuildIndex::OfLevel(1)));
            auto* manager = world.FindWithTag("GameManager")->Get<GameManager>();
            manager->levelPhase = 1;
            manager->ActivateNextPhase();
            hw::RunHeadlessFrames(world, 2);
            hw::GameObject* plot = gametest::At(world, "HouseTrigger");
            ASSERT_NE(plot, nullptr);
            world.FindWithTag("PlayerChar")->SetPosition(plot->Position());
            plot->SetActive(true);
            hw::RunHeadlessFrames(world, 3);
            ASSERT_TRUE(gametest::At(world, "House")->ActiveSelf()) << "the house is paid";
            EXPECT_FALSE(gametest::At(world, "Canvas/WinPanel")->ActiveSelf());
            EXPECT_EQ(store.GetInt("Level1Score"), 1000) << "recorded at once";
            EXPECT_EQ(store.GetInt("Level2Unlocked"), 1);
            if (way.leave) {
                gametest::RunSeconds(world, 3.7);
                ASSERT_TRUE(gametest::At(world, "Canvas/WinPanel")->ActiveSelf());
                way.leave(world, finger);
                hw::RunHeadlessFrames(world, 2);
            }
            EXPECT_EQ(world.ActiveSceneIndex(), way.sceneAfter);
        }
        // Started again on the same settings, the level select shows level 1 won, level 2 open.
        hw::World relaunched;
        relaunched.GetLog().SetEcho(false);
        relaunched.SetStore(hw::OpenSqliteStore(file, relaunched.GetLog()));
        ASSERT_TRUE(gametest::StartShippedScene(relaunched, BuildIndex::kLevelSelect));
        const auto& levels = hw::LevelDatabase::Named(relaunched, "levels").entries;
        ASSERT_GE(levels.size(), 2u);
        EXPECT_FLOAT_EQ(levels[0].score, 1.0f);
        EXPECT_FALSE(levels[1].locked);
    }
}

}  // namespace
