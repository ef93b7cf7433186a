// The front end: the start scene's loading bar, the main menu, the level manager's road between
// the level-select screen and the levels, and the progress it keeps.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "GameFixtures.h"
#include "MultiplePluginAds/MultipleAdsManager.h"
#include "MultiplePluginAds/SplashLoader.h"
#include "Scenes/LevelManager.h"
#include "Scripts/MenuManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/LevelDatabase.h"
#include "engine/ui/LevelSelect.h"

namespace {

// Scenes that only record that they were loaded.
void RegisterEmptyScenes(hw::World& world, std::initializer_list<int> indices) {
    // The loader creates nothing and reports success, so the tests see a load through
    // ActiveSceneIndex.
    for (int i : indices) world.RegisterScene(i, {"scene", [](hw::World&) { return true; }});
}

// The wait goes by time and not by the fill of the bar: a bar that starts full still takes the
// whole 0.8 s. The splash flag is not set here, so its default is what starts the loading.
TEST(SplashLoader, FillsTheBarThenLogsAndLoadsTheMainMenu) {
    for (float startFill : {0.0f, 1.0f}) {
        hw::World world;
        RegisterEmptyScenes(world, {BuildIndex::kMainMenu});
        world.RegisterScene(BuildIndex::kStart,
                            {"start", [startFill](hw::World& w) {
                                 hw::GameObject& bar = w.CreateObject("Bar");
                                 bar.Add<hw::Image>().fillAmount = startFill;
                                 auto& splash = w.CreateObject("Splash").Add<SplashLoader>();
                                 splash.fillImage = bar.GetRef<hw::Image>();
                                 return true;
                             }});
        ASSERT_TRUE(world.LoadSceneNow(BuildIndex::kStart));
        auto* bar = world.FindByName("Bar")->Get<hw::Image>();
        hw::RunHeadlessFrames(world, 1);
        EXPECT_TRUE(world.GetLog().Contains("SPL"));
        gametest::RunSeconds(world, 0.4);
        EXPECT_EQ(world.ActiveSceneIndex(), BuildIndex::kStart);
        // One frame and 0.4 s make about 0.42 s of the 0.8 s, so a bar that began empty is just
        // past half. A bar that began full has nothing to show here.
        if (startFill == 0) {
            EXPECT_GT(bar->fillAmount, 0.5f);
            EXPECT_LT(bar->fillAmount, 1.0f);
        }
        EXPECT_FALSE(world.GetLog().Contains("SPL1"));
        // The bar is full at 0.8 s, even when it started full; the menu loads at that frame's end.
        gametest::RunSeconds(world, 0.35);
        EXPECT_EQ(world.ActiveSceneIndex(), BuildIndex::kStart) << "fill " << startFill;
        // About 0.77 s has passed before this wait and 0.82 s after it, which puts the load on
        // either side of the 0.8 s mark.
        gametest::RunSeconds(world, 0.05);
        EXPECT_EQ(world.ActiveSceneIndex(), BuildIndex::kMainMenu) << "fill " << startFill;
        const auto& lines = world.GetLog().Lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].text, "SPL");
        EXPECT_EQ(lines[1].text, "SPL1");
    }
}

TEST(SplashLoader, LoadSceneShowsTheOverlayFillsTheBarAndOpensTheScene) {
    hw::World world;
    RegisterEmptyScenes(world, {BuildIndex::kLevelSelect});
    hw::GameObject& overlay = world.CreateObject("Loading");
    overlay.SetActive(false);
    // The splash flag is on by default, as the test above relies on, so it is cleared inside the
    // batch that creates the loader, along with setting the overlay.
    world.BeginBatch();
    auto& loader = world.CreateObject("Loader").Add<SplashLoader>();
    loader.splashScreen = false;
    loader.SceneLoading = overlay.Handle();
    world.EndBatch();
    // A second is longer than the splash takes, so a loader that ignored the flag would have
    // changed the scene by now; -1 means that none was loaded.
    gametest::RunSeconds(world, 1.0);
    EXPECT_EQ(world.ActiveSceneIndex(), -1) << "without the splash flag it waits for a button";
    EXPECT_TRUE(world.GetLog().Lines().empty());

    // The loader has no fillImage here, and the scene still opens between 0.75 s and 0.85 s after
    // the call.
    loader.LoadScene_Scene(2);
    EXPECT_TRUE(overlay.ActiveSelf());
    gametest::RunSeconds(world, 0.75);
    EXPECT_EQ(world.ActiveSceneIndex(), -1);
    gametest::RunSeconds(world, 0.1);
    EXPECT_EQ(world.ActiveSceneIndex(), BuildIndex::kLevelSelect);
}

TEST(MenuManager, PlayOpensTheLevelSelectAndQuitStopsAHeadlessRun) {
    hw::World world;
    RegisterEmptyScenes(world, {BuildIndex::kLevelSelect});
    auto& menu = world.CreateObject("Menu").Add<MenuManager>();
    menu.Play();
    // The load that Play asks for is carried out in a frame, so one has to run before the check.
    hw::RunHeadlessFrames(world, 1);
    EXPECT_EQ(world.ActiveSceneIndex(), BuildIndex::kLevelSelect);

    hw::World other;
    other.CreateObject("Menu").Add<MenuManager>().Quit();
    EXPECT_TRUE(other.QuitRequested());
    hw::RunHeadlessFrames(other, 10);
    EXPECT_EQ(other.Time().FrameCount(), 0) << "no frame runs after quitting";
}

// Ten levels, the first one open, none finished.
void ShipLevels(hw::World& world) {
    // The list is cleared first so that entry n - 1 is level n, as the tests index it. A maximum
    // score of 1 lets a score of 1 earn three stars.
    auto& entries = hw::LevelDatabase::Named(world, "levels").entries;
    entries.clear();
    for (int n = 1; n <= 10; ++n) entries.push_back({n, 1.0f, n > 1, 0.0f});
}

// The fixture keeps no state of its own. Its static helpers work on the world handed to them, so
// one test can hold several worlds.
class LevelRoad : public ::testing::Test {
  protected:
    // Scene 2 brings a level manager (removed again when one is already there); every other
    // scene is empty.
    static void RegisterRoad(hw::World& world, int& loads) {
        world.RegisterScene(BuildIndex::kLevelSelect,
                            {"levels", [&loads](hw::World& w) {
                                 // The counter is held by reference, so the caller's variable must
                                 // live for as long as scenes are loaded in this world.
                                 ++loads;
                                 w.CreateObject("LevelManager").Add<LevelManager>();
                                 return true;
                             }});
        for (int i : {0, 1, 3, 4, 12})
            world.RegisterScene(i, {"scene", [&loads](hw::World&) {
                                        ++loads;
                                        return true;
                                    }});
    }
    static hw::LevelButton Button(int number) {
        hw::LevelButton b;
        b.levelNumber = number;
        return b;
    }
    static std::vector<hw::LevelEntry>& Entries(hw::World& world) {
        return hw::LevelDatabase::Named(world, "levels").entries;
    }
};

TEST_F(LevelRoad, ASecondManagerRemovesItselfAndOnePressLoadsOneScene) {
    hw::World world;
    int loads = 0;
    RegisterRoad(world, loads);
    ASSERT_TRUE(world.LoadSceneNow(BuildIndex::kLevelSelect));
    hw::RunHeadlessFrames(world, 1);
    LevelManager* first = LevelManager::Instance(world).Get();
    ASSERT_NE(first, nullptr);
    // Back to the level select: its copy of the manager goes, the first stays.
    ASSERT_TRUE(world.LoadSceneNow(BuildIndex::kMainMenu));
    ASSERT_TRUE(world.LoadSceneNow(BuildIndex::kLevelSelect));
    // The first manager outlives both scene loads, and the two frames give the copy time to remove
    // itself before managers are counted.
    hw::RunHeadlessFrames(world, 2);
    EXPECT_EQ(LevelManager::Instance(world).Get(), first);
    EXPECT_EQ(world.FindByName("LevelManager"), &first->Object());
    int managers = 0;
    for (hw::GameObject* o : world.Objects()) managers += o->Get<LevelManager>() != nullptr;
    EXPECT_EQ(managers, 1);

    // Set back to 0 so that the loads above do not count. A second manager still listening would
    // load the scene once more and make this 2.
    loads = 0;
    hw::LevelSelect::Pressed(world).Raise(Button(2));
    hw::RunHeadlessFrames(world, 1);
    EXPECT_EQ(world.ActiveSceneIndex(), BuildIndex::OfLevel(2));
    EXPECT_EQ(loads, 1);
}

TEST_F(LevelRoad, PressesLoadTheirLevelAndOutsideOneToTenTheStartScene) {
    // Level n is scene n + 2, so 1 gives 3 and 10 gives 12. The level select, scene 2, is active
    // before the press, so a result of 0 is a real load and not a press that was ignored.
    const struct { int pressed, scene; } cases[] = {{1, 3}, {10, 12}, {0, 0}, {11, 0}, {-3, 0}};
    for (const auto& c : cases) {
        hw::World world;
        int loads = 0;
        RegisterRoad(world, loads);
        ASSERT_TRUE(world.LoadSceneNow(BuildIndex::kLevelSelect));
        hw::RunHeadlessFrames(world, 1);
        hw::LevelSelect::Pressed(world).Raise(Button(c.pressed));
        hw::RunHeadlessFrames(world, 1);
        EXPECT_EQ(world.ActiveSceneIndex(), c.scene) << "pressed " << c.pressed;
    }
}

TEST_F(LevelRoad, FinishingALevelUnlocksTheNextAndScoresIt) {
    hw::World world;
    ShipLevels(world);
    auto& manager = world.CreateObject("LevelManager").Add<LevelManager>();
    Entries(world)[2].maxScore = 3;  // level 3 gets one star for a score of 1

    // Finishing level n scores entry n - 1 and unlocks entry n, the level after it, and goes no
    // further: level 3 stays locked here.
    manager.UnlockedLevels(1);
    EXPECT_FALSE(Entries(world)[1].locked);
    EXPECT_EQ(Entries(world)[0].score, 1);
    EXPECT_EQ(Entries(world)[0].Stars(), 3);
    EXPECT_TRUE(Entries(world)[2].locked);

    manager.UnlockedLevels(10);
    // A level is scored even while it is locked, as level 10 still is, since level 9 was not
    // finished.
    EXPECT_EQ(Entries(world)[9].score, 1);
    EXPECT_TRUE(Entries(world)[9].locked) << "finishing level 10 unlocks nothing";
    manager.UnlockedLevels(2);
    manager.UnlockedLevels(3);
    EXPECT_EQ(Entries(world)[2].Stars(), 1);
    EXPECT_FALSE(Entries(world)[3].locked);

    // A number with no entry changes nothing.
    const auto before = Entries(world);
    manager.UnlockedLevels(0);
    manager.UnlockedLevels(11);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(Entries(world)[i].locked, before[i].locked);
        EXPECT_EQ(Entries(world)[i].score, before[i].score);
    }
}

TEST_F(LevelRoad, ProgressIsStoredAndReadBackByTheNextRunsFirstManager) {
    const char* keys[] = {"Level2Unlocked", "Level3Unlocked", "Level1Score", "Level2Score"};
    // The first world ends with the inner block, so the values to keep are copied into a store
    // that outlives it and is then handed to the second world.
    auto kept = std::make_unique<hw::MemoryStore>();
    {
        hw::World world;
        ShipLevels(world);
        auto& manager = world.CreateObject("LevelManager").Add<LevelManager>();
        manager.UnlockedLevels(1);
        manager.UnlockedLevels(2);
        EXPECT_EQ(world.GetStore().GetInt("Level3Unlocked"), 1);
        // Scores are stored as whole thousandths: a score of 1 is kept as 1000 and is read back as
        // 1 below.
        EXPECT_EQ(world.GetStore().GetInt("Level1Score"), 1000);
        for (const char* key : keys) kept->SetInt(key, world.GetStore().GetInt(key));
    }
    // The next start of the game begins with the levels as shipped and reads the store back.
    hw::World world;
    // The order matters. The manager reads the store as it is added, before any frame runs, so the
    // shipped levels and the store must be in place by then. Shipping the levels afterwards would
    // wipe the progress just read.
    ShipLevels(world);
    world.SetStore(std::move(kept));
    world.CreateObject("LevelManager").Add<LevelManager>();
    EXPECT_FALSE(Entries(world)[1].locked);
    EXPECT_FALSE(Entries(world)[2].locked);
    EXPECT_TRUE(Entries(world)[3].locked);
    EXPECT_EQ(Entries(world)[0].score, 1);
    EXPECT_EQ(Entries(world)[1].score, 1);
    EXPECT_EQ(Entries(world)[2].score, 0);
}

// Two runs in one process at once: each world has its own level manager, sound player and ads
// facade as the class-wide instances, its own assets and its own level-select event, and neither
// sees the other's.
TEST_F(LevelRoad, TwoWorldsAliveAtOnceShareNoInstanceAndNoLevelSelectEvent) {
    struct Run {
        hw::World world;
        LevelManager* levels = nullptr;
        hw::GameObject* sound = nullptr;
        MultipleAdsManager* ads = nullptr;
    };
    std::array<Run, 2> runs;
    for (Run& r : runs) {
        // Each world can open level 2, so the one that stays at -1 does so because it heard no
        // press, not because it lacks the scene.
        RegisterEmptyScenes(r.world, {BuildIndex::OfLevel(2)});
        r.levels = &r.world.CreateObject("LevelManager").Add<LevelManager>();
        r.sound = &gametest::AddSoundPlayer(r.world, "Sound");
        r.ads = &r.world.CreateObject("Ads").Add<MultipleAdsManager>();
        hw::RunHeadlessFrames(r.world, 1);  // the manager listens from its first frame
    }
    // This loop runs once both worlds are set up. An instance shared between them could match only
    // one world's own object, so the other world's check would fail, and a shared event would
    // count two listeners.
    for (Run& r : runs) {
        EXPECT_EQ(LevelManager::Instance(r.world).Get(), r.levels);
        EXPECT_EQ(SoundManagerScript::instance(r.world).Get(), r.sound);
        EXPECT_EQ(MultipleAdsManager::Instance(r.world).Get(), r.ads);
        EXPECT_EQ(hw::LevelSelect::Pressed(r.world).Count(), 1u);
    }
    EXPECT_NE(&hw::Assets::Of(runs[0].world), &hw::Assets::Of(runs[1].world));

    hw::LevelSelect::Pressed(runs[0].world).Raise(Button(2));
    // Both worlds run a frame, so a press that leaked into the second one would have its chance to
    // load the level.
    for (Run& r : runs) hw::RunHeadlessFrames(r.world, 1);
    EXPECT_EQ(runs[0].world.ActiveSceneIndex(), BuildIndex::OfLevel(2));
    EXPECT_EQ(runs[1].world.ActiveSceneIndex(), -1) << "the other run heard no press";

    // One world's level manager removed, that world's place and listener go; the other's stay.
    runs[0].world.Destroy(runs[0].levels->Object());
    hw::RunHeadlessFrames(runs[0].world, 1);
    EXPECT_FALSE(LevelManager::Instance(runs[0].world));
    EXPECT_EQ(hw::LevelSelect::Pressed(runs[0].world).Count(), 0u);
    EXPECT_EQ(LevelManager::Instance(runs[1].world).Get(), runs[1].levels);
    EXPECT_EQ(hw::LevelSelect::Pressed(runs[1].world).Count(), 1u);
}

}  // namespace
