/*
 * Checks what callers of the ads facade get back: which network shows an advert, which of the two
 * continuations runs, how often, when and on which thread. Each test sets up a simulated Appodeal,
 * AdMob or both through AdsScene, starts the networks, makes requests and lets time run before it
 * reads the simulation's record. The record also holds what happened during the start, so tests
 * that count shows note the number before their request. Later tests cover the child rule, a
 * second facade, the sharing of requests and banners between the networks, and the consent answer.
 */
#include <gtest/gtest.h>

#include "AdsTestSupport.h"

namespace {

using adstest::AdsOptions;
using adstest::AdsScene;
using adstest::Calls;

enum class Net { none, appodeal, admob };

// One row of the table: a request, the state of the network it meets and the expected outcome. The
// three flags default to the good case, but every row spells them out because the counts follow
// them in the initialiser.
struct ContinuationCase {
    const char* name;
    bool rewarded;
    Net net;
    // Whether the network has an advert to load; `showable` false means that one is loaded but
    // cannot be put up.
    bool fill = true;
    bool showable = true;
    bool rewardEarned = true;
    // Runs of callBack and secondCallback at once and in all, and the advert shown ("" none).
    int callAtOnce, callInAll, secondAtOnce, secondInAll;
    // Rows differ in timing too: Appodeal's rewarded row expects callBack at once, with the advert
    // still up, while AdMob's expects 0 runs at once and 1 in all. A loaded Appodeal video that
    // cannot be shown runs neither.
    const char* shown;
};

// What the continuations see with one network switched on.
const ContinuationCase kCases[] = {
    {"InterstitialNoNetwork", false, Net::none, true, true, true, 1, 1, 0, 0, ""},
    {"InterstitialAppodealNoneLoaded", false, Net::appodeal, false, true, true, 1, 1, 0, 0, ""},
    {"InterstitialAppodealLoaded", false, Net::appodeal, true, true, true, 0, 1, 0, 0,
     "appodeal.interstitial"},
    {"InterstitialAdMobNoneReady", false, Net::admob, false, true, true, 1, 1, 0, 0, ""},
    {"InterstitialAdMobReady", false, Net::admob, true, true, true, 0, 1, 0, 0,
     "admob.interstitial"},
    {"RewardedNoNetwork", true, Net::none, true, true, true, 0, 0, 1, 1, ""},
    {"RewardedAppodealNoneLoaded", true, Net::appodeal, false, true, true, 0, 0, 1, 1, ""},
    {"RewardedAppodealLoadedAndShowable", true, Net::appodeal, true, true, true, 1, 1, 0, 0,
     "appodeal.rewarded"},
    {"RewardedAppodealLoadedNotShowable", true, Net::appodeal, true, false, true, 0, 0, 0, 0, ""},
    {"RewardedAdMobNoneReady", true, Net::admob, false, true, true, 0, 0, 1, 1, ""},
    {"RewardedAdMobReady", true, Net::admob, true, true, true, 0, 1, 0, 0, "admob.rewarded"},
    {"RewardedAdMobClosedBeforeTheReward", true, Net::admob, true, true, false, 0, 1, 0, 0,
     "admob.rewarded"},
};

class AdsContinuations : public ::testing::TestWithParam<ContinuationCase> {};

TEST_P(AdsContinuations, RunAsTheTableSaysOnTheMainThread) {
    const ContinuationCase& c = GetParam();
    // The simulation can deliver its events from a worker thread or from the main one. Each row
    // has to hold for both, and the continuations must run on the main thread either way.
    for (auto delivery :
         {hw::AdSimulationSettings::Delivery::worker, hw::AdSimulationSettings::Delivery::main}) {
        SCOPED_TRACE(delivery == hw::AdSimulationSettings::Delivery::worker ? "worker" : "main");
        hw::AdSimulationSettings settings;
        settings.delivery = delivery;
        // With no network on, the settings go to Appodeal, which that row leaves switched off.
        const std::string network = c.net == Net::admob ? "admob." : "appodeal.";
        const std::string format = network + (c.rewarded ? "rewarded" : "interstitial");
        settings.Format(format).fill = c.fill;
        settings.Format(format).showable = c.showable;
        settings.Format(format).rewardEarned = c.rewardEarned;
        AdsScene scene({.appodeal = c.net == Net::appodeal, .admob = c.net == Net::admob},
                       settings);
        scene.StartAndLoad();
        // Taken after the start, which loads adverts and can show one itself, so that only the
        // effects of the request are counted below.
        const size_t loadsBefore = scene.sim->Record().loads.size();
        const size_t showsBefore = scene.sim->Record().shows.size();

        Calls call, second;
        if (c.rewarded)
            scene.facade->RewardedAds(call.Action(), second.Action());
        else
            scene.facade->InterstitialAds(call.Action());
        // Checked before a frame has run: this tells a continuation called inside the request from
        // one that waits for the advert to close.
        EXPECT_EQ(call.count, c.callAtOnce);
        EXPECT_EQ(second.count, c.secondAtOnce);
        EXPECT_EQ(scene.sim->Showing(), c.shown);
        if (c.net == Net::appodeal && !c.fill) {
            EXPECT_GT(scene.sim->Record().loads.size(), loadsBefore)
                << "the facade's question asks the network to load one";
        }

        // Enough for an advert to run and close and for late events to arrive, so a continuation
        // that ran twice would show here.
        scene.Run(8);
        EXPECT_EQ(call.count, c.callInAll);
        EXPECT_EQ(second.count, c.secondInAll);
        EXPECT_EQ(scene.sim->Showing(), "");
        const auto& shows = scene.sim->Record().shows;
        EXPECT_EQ(shows.size() - showsBefore, std::string(c.shown).empty() ? 0u : 1u);
        const auto main = std::this_thread::get_id();
        EXPECT_TRUE(call.AllOn(main));
        EXPECT_TRUE(second.AllOn(main));
    }
}

// The row's name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, AdsContinuations, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdsFacade, AnInterstitialHoldsTheGameUntilItCloses) {
    AdsScene scene({.admob = true});
    scene.StartAndLoad();
    Calls call;
    scene.facade->InterstitialAds(call.Action());
    const hw::Micros before = scene.world.Time().Now();
    // Frames keep running for this second, yet the game clock must not move. After three more the
    // advert has closed and the clock runs again.
    scene.Run(1);
    EXPECT_EQ(scene.world.Time().Now(), before) << "game time is held under the advert";
    scene.Run(3);
    EXPECT_EQ(call.count, 1);
    EXPECT_GT(scene.world.Time().Now(), before);
    EXPECT_EQ(scene.world.Time().TimeScale(), 1.0) << "the time scale stays the game's";
}

TEST(AdsFacade, AppodealNoVideoNoticeShowsForAboutThreeAndAHalfSeconds) {
    hw::AdSimulationSettings settings;
    // Loaded but not showable, the state in which the request ends in the notice instead of an
    // advert.
    settings.Format("appodeal.rewarded").showable = false;
    AdsScene scene({.appodeal = true}, settings);
    scene.StartAndLoad();
    hw::GameObject* notice = scene.world.FindByName("NoticeCanvas")->Child(0);
    Calls call, second;
    scene.facade->RewardedAds(call.Action(), second.Action());
    scene.Run(0.1);
    EXPECT_TRUE(notice->ActiveSelf());
    // The notice is looked at 0.1, 3.4 and 3.7 seconds after the request: still up at the second
    // look, gone at the third.
    scene.Run(3.3);
    EXPECT_TRUE(notice->ActiveSelf());
    scene.Run(0.3);
    EXPECT_FALSE(notice->ActiveSelf());
    EXPECT_EQ(call.count + second.count, 0);
    EXPECT_TRUE(scene.Logged("rewarded load"));
}

// Ages at and above the child age, with the child rule on: which networks start.
TEST(AdsFacade, ChildRuleStartsNothingUpToTheChildAge) {
    struct Case {
        std::optional<int> age;
        bool starts;
    };
    // 13 is the last age held back and 14 the first let through; with no age stored the player is
    // treated as a child.
    for (const Case& c : {Case{13, false}, Case{14, true}, Case{std::nullopt, false}}) {
        SCOPED_TRACE(c.age ? std::to_string(*c.age) : "no age");
        AdsScene scene({.appodeal = true, .admob = true, .disableAdsOnChild = true}, {}, c.age);
        scene.facade->AdsInitialization();
        // Asked for directly as well, so the check covers a banner request that does not wait for
        // the networks to start.
        scene.facade->BannerAds();
        scene.Run(5);
        const auto& record = scene.sim->Record();
        EXPECT_EQ(record.admobInitializations, c.starts ? 1 : 0);
        EXPECT_EQ(record.appodealInitializations, c.starts ? 1 : 0);
        EXPECT_EQ(record.bannerLoadRequests > 0, c.starts);
        EXPECT_EQ(scene.sim->Banners().empty(), !c.starts);
        // Requests are not under the rule: with nothing loaded they take the no-advert branch.
        Calls call, second, reward;
        scene.facade->InterstitialAds(call.Action());
        scene.facade->RewardedAds(reward.Action(), second.Action());
        // Where the networks did start, an advert may be up and its continuation still to come, so
        // the counts are fixed only for the other cases.
        if (!c.starts) {
            EXPECT_EQ(call.count, 1);
            EXPECT_EQ(second.count, 1);
            EXPECT_EQ(reward.count, 0);
        }
    }
}

TEST(AdsFacade, WithoutTheChildRuleAChildGetsTheChildHandlingOfEachNetwork) {
    AdsScene scene({.appodeal = true, .admob = true}, {}, 13);
    scene.StartAndLoad();
    // The same age 13 that stops the networks under the rule starts them here, with requests
    // marked as meant for children. The optional also tells a flag set to false from one never
    // set.
    EXPECT_EQ(scene.sim->Record().childDirected, std::optional<bool>(true));
    EXPECT_EQ(scene.sim->Record().admobInitializations, 1);
}

TEST(AdsFacade, ASecondFacadeKeepsTheFirstSharedButActivatesItsOwnManagers) {
    AdsScene scene({.admob = true});
    hw::SceneErrors errors;
    ASSERT_TRUE(hw::LoadSceneText(scene.world,
                                  adstest::AdsSceneText({.appodeal = true, .childAge = 16}),
                                  "second.json", hw::Assets::Of(scene.world), errors));
    // The shared instance has to stay the first facade, which other code may already be using.
    EXPECT_EQ(MultipleAdsManager::Instance(scene.world).Get(), scene.facade);
    // The scene loaded last adds its object at the end of the roots, which makes this the second
    // facade.
    hw::GameObject* second = scene.world.Roots().back();
    ASSERT_NE(second->Get<MultipleAdsManager>(), scene.facade);
    auto* appodeal = second->Child(1)->Get<AppodealManager>();
    EXPECT_TRUE(second->Child(1)->ActiveSelf());
    // The 16 comes from the second scene's text, so the manager was set up by its own facade and
    // not by the shared one.
    EXPECT_EQ(appodeal->childAge, 16);
    EXPECT_FALSE(scene.world.IsKeptAcrossLoads(*second));
}

TEST(AdsFacade, BothNetworksServeOneRequestWithOneAdvertAndOneContinuation) {
    // Which network is asked to show each request's advert ("" none: the no-advert branch).
    struct Case {
        const char* name;
        bool appodealFill, appodealShowable, admobFill;
        const char* interstitialBy;
        const char* rewardedBy;
        bool admobRewardedFails = false;  // AdMob's rewarded advert fails to open
    };
    // The expected names are the networks asked to show, not those that succeeded. In the last
    // case AdMob is asked and fails to open, so its show is recorded while the reward stays at 0
    // and the fallback runs once.
    for (const Case& c : {
             Case{"both ready", true, true, true, "appodeal", "appodeal"},
             Case{"only AdMob ready", false, true, true, "admob", "admob"},
             Case{"neither ready", false, true, false, "", ""},
             // A rewarded video that Appodeal has loaded but cannot show leaves the request to
             // AdMob, or to the fallback.
             Case{"Appodeal's video not showable, AdMob ready", true, false, true, "appodeal",
                  "admob"},
             Case{"Appodeal's video not showable, AdMob none", true, false, false, "appodeal", ""},
             // The network that took the request fails to open its advert: the fallback runs.
             Case{"Appodeal's video not showable, AdMob's fails to open", true, false, true,
                  "appodeal", "admob", true},
         }) {
        SCOPED_TRACE(c.name);
        hw::AdSimulationSettings settings;
        for (const char* f : {"interstitial", "rewarded"}) {
            settings.Format(std::string("appodeal.") + f).fill = c.appodealFill;
            settings.Format(std::string("admob.") + f).fill = c.admobFill;
        }
        settings.Format("appodeal.rewarded").showable = c.appodealShowable;
        settings.Format("admob.rewarded").showFails = c.admobRewardedFails;
        AdsScene scene({.appodeal = true, .admob = true}, settings);
        scene.StartAndLoad();
        const size_t before = scene.sim->Record().shows.size();
        Calls call;
        scene.facade->InterstitialAds(call.Action());
        // Lets the interstitial finish, so that the rewarded request does not meet an advert still
        // on screen.
        scene.Run(6);
        Calls reward, second;
        scene.facade->RewardedAds(reward.Action(), second.Action());
        // The notice stays up for about three and a half seconds, so it must be looked for now;
        // after the longer run below it would be gone in any case.
        scene.Run(1);
        EXPECT_FALSE(scene.appodeal->noVideoAvailableText->Object().ActiveSelf())
            << "no Appodeal no-video notice: the request did not go to a network that cannot show";
        scene.Run(7);
        // Skips the shows made during the start and keeps those of the two requests, in order.
        const std::vector<std::string> shows(scene.sim->Record().shows.begin() + before,
                                             scene.sim->Record().shows.end());
        std::vector<std::string> expected;
        if (*c.interstitialBy) expected.push_back(std::string(c.interstitialBy) + ".interstitial");
        if (*c.rewardedBy) expected.push_back(std::string(c.rewardedBy) + ".rewarded");
        EXPECT_EQ(shows, expected) << "one advert per request";
        EXPECT_EQ(call.count, 1);
        const bool rewarded = *c.rewardedBy && !c.admobRewardedFails;
        EXPECT_EQ(reward.count, rewarded ? 1 : 0);
        EXPECT_EQ(second.count, rewarded ? 0 : 1) << "the fallback when no network can show";
    }
}

// With both networks on, one banner is up at a time, whoever has one: AdMob's while Appodeal has
// none loaded, Appodeal's from the first banner request that finds its loaded (the second menu
// visit), and never both, over visits that start the networks again.
TEST(AdsFacade, BothNetworksPutUpOneBannerAtATime) {
    struct Case {
        const char* name;
        bool appodealFill;
        std::vector<std::string> firstVisit, laterVisits;
    };
    for (const Case& c : {Case{"Appodeal fills", true, {"admob"}, {"appodeal"}},
                          Case{"Appodeal has none", false, {"admob"}, {"admob"}}}) {
        SCOPED_TRACE(c.name);
        hw::AdSimulationSettings settings;
        settings.Format("appodeal.banner").fill = c.appodealFill;
        AdsScene scene({.appodeal = true, .admob = true}, settings);
        scene.StartAndLoad();
        EXPECT_EQ(scene.sim->Banners(), c.firstVisit);
        for (int visit = 2; visit <= 4; ++visit) {
            SCOPED_TRACE("visit " + std::to_string(visit));
            // A menu visit wakes the age screen, which starts the networks again.
            scene.facade->AdsInitialization();
            // 240 frames of a sixtieth make 4 seconds. The count is checked after each one, so
            // even a single frame with both banners up, during the change from one network to the
            // other, fails.
            for (int frame = 0; frame < 60 * 4; ++frame) {
                scene.Run(1.0 / 60);
                ASSERT_LE(scene.sim->Banners().size(), 1u) << "frame " << frame;
            }
            EXPECT_EQ(scene.sim->Banners(), c.laterVisits);
        }
    }
}

// The answer about personalised adverts reaches both networks when they start and whenever it
// changes: personalised only for an adult who said yes; unanswered, or for a child, never.
TEST(AdsFacade, TheConsentAnswerReachesBothNetworks) {
    struct Case {
        const char* name;
        int age;
        std::optional<int> answer;  // stored "AdsPersonalised"
        bool personalised;
    };
    for (const Case& c :
         {Case{"adult, yes", 30, 1, true}, Case{"adult, no", 30, 0, false},
          Case{"adult, unanswered", 30, std::nullopt, false}, Case{"child, yes", 13, 1, false}}) {
        SCOPED_TRACE(c.name);
        AdsScene scene({.appodeal = true, .admob = true}, {}, c.age);
        // Stored before the start, because the networks are given the answer as they start.
        if (c.answer) scene.world.GetStore().SetInt("AdsPersonalised", *c.answer);
        scene.StartAndLoad();
        // A reference to the live record, so the checks after ConsentChanged see the new values
        // without fetching it again.
        const auto& record = scene.sim->Record();
        EXPECT_EQ(record.consent.at("gdpr.consent"), c.personalised);
        EXPECT_EQ(record.consent.at("privacy.consent"), c.personalised);
        EXPECT_EQ(record.appodealConsent, std::optional<bool>(c.personalised));
        EXPECT_EQ(scene.facade->IsAdult(), c.age > 13);

        // The player changes the answer from the menu.
        scene.world.GetStore().SetInt("AdsPersonalised", c.personalised ? 0 : 1);
        // The networks are not started again here, so the new answer has to reach them through
        // this call alone.
        scene.facade->ConsentChanged();
        const bool now = !c.personalised && c.age > 13;
        EXPECT_EQ(record.consent.at("gdpr.consent"), now);
        EXPECT_EQ(record.consent.at("privacy.consent"), now);
        EXPECT_EQ(record.appodealConsent, std::optional<bool>(now));
    }
}

}  // namespace
