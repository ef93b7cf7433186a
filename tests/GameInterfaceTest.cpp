#include <gtest/gtest.h>

#include <string>

#include "GameFixtures.h"
#include "MultiplePluginAds/MultipleAdsManager.h"
#include "Scripts/UIManager.h"

namespace {

TEST(UIManager, CreationSetsStoppedTimeRunning) {
    for (double scale : {0.0, 0.5}) {
        hw::World world;
        world.Time().SetTimeScale(scale);
        world.CreateObject("GameManager").Add<UIManager>();
        EXPECT_EQ(world.Time().TimeScale(), scale == 0.0 ? 1.0 : scale);
    }
}

TEST(UIManager, GameOverPlaysTheLosingSoundAndPopsUpThePanel) {
    hw::World world;
    gametest::AddSoundPlayer(world, "Sound");
    hw::GameObject& panel = world.CreateObject("GameOverPanel");
    hw::GameObject& body = world.CreateObject("Body", &panel);
    panel.SetActive(false);
    auto& ui = world.CreateObject("GameManager").Add<UIManager>();
    ui.gameOverPanel = panel.Handle();

    ui.GameOver();
    const auto& played = gametest::Recorded(world).History();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "sfx10");
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_FLOAT_EQ(body.LocalScale().x, 0.01f);

    gametest::RunSeconds(world, 0.1);
    EXPECT_GT(body.LocalScale().x, 0.01f);
    EXPECT_LT(body.LocalScale().x, 0.07f);
    gametest::RunSeconds(world, 0.1);
    EXPECT_FLOAT_EQ(body.LocalScale().x, 0.07f);
    EXPECT_FLOAT_EQ(body.LocalScale().z, 0.07f);
}

TEST(UIManager, GameWinPlaysTheWinningSoundShowsTheCarriersFifthChildAndThePanelASecondLater) {
    hw::World world;
    gametest::AddSoundPlayer(world, "Sound");
    hw::GameObject& carrier = world.CreateObject("Carrier");
    carrier.SetTag("PlayerChar");
    for (int i = 0; i < 5; ++i) world.CreateObject("Part" + std::to_string(i), &carrier);
    carrier.Child(4)->SetActive(false);
    hw::GameObject& panel = world.CreateObject("WinPanel");
    hw::GameObject& body = world.CreateObject("Body", &panel);
    panel.SetActive(false);
    auto& ui = world.CreateObject("GameManager").Add<UIManager>();
    ui.winPanel = panel.Handle();

    ui.GameWin();
    const auto& played = gametest::Recorded(world).History();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "sfx9");
    EXPECT_TRUE(carrier.Child(4)->ActiveSelf());
    gametest::RunSeconds(world, 0.95);
    EXPECT_FALSE(panel.ActiveSelf()) << "the panel waits a second";
    gametest::RunSeconds(world, 0.2);
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_GT(body.LocalScale().x, 0.01f);
}

TEST(UIManager, NextLevelWithOutAdsLoadsTheLevelSelectScreen) {
    hw::World world;
    world.RegisterScene(2, {"levels", [](hw::World&) { return true; }});
    world.RegisterScene(3, {"level1", [](hw::World& w) {
                                w.CreateObject("GameManager").Add<UIManager>();
                                return true;
                            }});
    ASSERT_TRUE(world.LoadSceneNow(3));
    world.FindByName("GameManager")->Get<UIManager>()->NextLevelWithOutAds();
    EXPECT_EQ(world.ActiveSceneIndex(), 3) << "the scene is left at the end of the frame";
    hw::RunHeadlessFrames(world, 1);
    EXPECT_EQ(world.ActiveSceneIndex(), 2);
    EXPECT_EQ(world.FindByName("GameManager"), nullptr);
}

TEST(AdsFacade, FirstIsSharedAndSurvivesLaterOnesStayInTheirScene) {
    hw::World world;
    world.RegisterScene(0, {"start", [](hw::World& w) {
                                w.CreateObject("Ads").Add<MultipleAdsManager>();
                                return true;
                            }});
    world.RegisterScene(3, {"level", [](hw::World& w) {
                                w.CreateObject("LevelAds").Add<MultipleAdsManager>();
                                return true;
                            }});
    ASSERT_TRUE(world.LoadSceneNow(0));
    MultipleAdsManager* first = MultipleAdsManager::Instance.Get();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(world.LoadSceneNow(3));
    ASSERT_TRUE(world.LoadSceneNow(3));
    EXPECT_EQ(MultipleAdsManager::Instance.Get(), first);
    EXPECT_EQ(first->Object().Name(), "Ads");
    EXPECT_NE(world.FindByName("LevelAds"), nullptr) << "a later facade is not removed";
}

TEST(AdsFacade, RewardedRequestWithoutANetworkRunsTheFallbackAtOnce) {
    hw::World world;
    world.CreateObject("Ads").Add<MultipleAdsManager>();
    int rewards = 0;
    int fallbacks = 0;
    MultipleAdsManager::Instance->RewardedAds([&] { ++rewards; }, [&] { ++fallbacks; });
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(fallbacks, 1);
}

}  // namespace
