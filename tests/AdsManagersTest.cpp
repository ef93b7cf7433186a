/*
 * Runs the AdMob and Appodeal managers against simulated networks, sometimes directly and
 * sometimes through the facade that picks between them. Each test fills in the simulation settings
 * first, because the scene is built from them, then starts the networks, makes a request and runs
 * frames so that loads, failures and closes can arrive. What happened is read back from three
 * places: the simulation's record of loads and shows, the world's log, and counters inside the
 * continuations. Checks made before the next run of frames tell what a call does at once from what
 * waits for an event of the network.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "AdsTestSupport.h"

namespace {

using adstest::AdsScene;
using adstest::Calls;

int CountPrefix(const std::vector<std::string>& items, const std::string& prefix) {
    return static_cast<int>(std::count_if(
        items.begin(), items.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
}

// --- AdMob -------------------------------------------------------------------------------------

TEST(AdsAdMob, TheStoredAgePicksTheAudiencesUnitIdsAtTheChildAge) {
    struct Case {
        std::optional<int> age;
        const char* interstitialLoad;  // "" when nothing loads
    };
    // The scene's child age is left at 13, so 13 and 14 stand on either side of the limit: 13 gets
    // the id ending in 2000000002, 14 the one ending in 1000000002. With no stored age the network
    // is still initialised once, but nothing is loaded.
    for (const Case& c : {Case{13, "admob.interstitial ca-app-pub-0000000000000000/2000000002"},
                          Case{14, "admob.interstitial ca-app-pub-0000000000000000/1000000002"},
                          Case{std::nullopt, ""}}) {
        SCOPED_TRACE(c.age ? std::to_string(*c.age) : "no age");
        AdsScene scene({.admob = true}, {}, c.age);
        scene.admob->InitializeGoogleMobileAds();
        scene.Run(1);
        const auto& loads = scene.sim->Record().loads;
        EXPECT_EQ(scene.sim->Record().admobInitializations, 1);
        // Tests the first character, not the pointer: the empty string of the case without an age
        // goes to the else branch.
        if (*c.interstitialLoad) {
            EXPECT_NE(std::find(loads.begin(), loads.end(), c.interstitialLoad), loads.end());
            EXPECT_EQ(loads.size(), 4u) << "app-open, banner, interstitial, rewarded";
        } else {
            EXPECT_TRUE(loads.empty());
        }
    }
}

TEST(AdsAdMob, StartingSetsBothConsentFlagsFromTheAnswerAndLogsTheAdapters) {
    for (bool ready : {true, false}) {
        hw::AdSimulationSettings settings;
        settings.adapterReady = ready;
        AdsScene scene({.admob = true}, settings);
        scene.StartAndLoad();
        // The whole map is compared, so a missing flag or an additional one fails as well as a
        // wrong value.
        EXPECT_EQ(
            scene.sim->Record().consent,
            (std::map<std::string, bool>{{"gdpr.consent", false}, {"privacy.consent", false}}))
            << "not personalised: the player has not answered";
        EXPECT_TRUE(scene.Logged(ready ? "Adapter: SimulatedMediationAdapter is initialized."
                                       : "Adapter: SimulatedMediationAdapter not ready."));
    }
}

TEST(AdsAdMob, AnInterstitialNotReadyRunsTheContinuationBetweenItsTwoLines) {
    hw::AdSimulationSettings settings;
    settings.Format("admob.interstitial").fill = false;
    AdsScene scene({.admob = true}, settings);
    scene.StartAndLoad();
    int ranAfterLine = -1;
    // Notes how many lines the log holds when the continuation runs. If "show admob False" has
    // index 5, the log then holds 6 lines and the error line follows at index 6, so both checks
    // expect shown + 1. The initial -1 would remain if the continuation never ran.
    scene.admob->AdmobShowInterstitialAd(
        [&] { ranAfterLine = static_cast<int>(scene.world.GetLog().Lines().size()); });
    const int shown = scene.LineIndex("show admob False");
    const int notReady = scene.LineIndex("Interstitial ad is not ready yet.");
    ASSERT_GE(shown, 0);
    EXPECT_EQ(ranAfterLine, shown + 1);
    EXPECT_EQ(notReady, shown + 1);
    EXPECT_EQ(scene.world.GetLog().Lines()[static_cast<size_t>(notReady)].level,
              hw::LogLevel::Error);
}

TEST(AdsAdMob, AFailedFirstLoadIsNotRetried) {
    hw::AdSimulationSettings settings;
    settings.Format("admob.interstitial").fill = false;
    AdsScene scene({.admob = true}, settings);
    scene.StartAndLoad();
    EXPECT_TRUE(scene.Logged("interstitial ad failed to load an ad with error : No fill."));
    // From here a new load would succeed, so a retry would show up as a second load in the record.
    scene.sim->Settings().Format("admob.interstitial").fill = true;
    for (int i = 0; i < 3; ++i) {
        Calls call;
        scene.facade->InterstitialAds(call.Action());
        EXPECT_EQ(call.count, 1) << "runs at once";
        scene.Run(2);
    }
    EXPECT_EQ(CountPrefix(scene.sim->Record().loads, "admob.interstitial"), 1);
    // No interstitial was ever shown: only the app-open ad that the start loaded.
    EXPECT_EQ(scene.sim->Record().shows, std::vector<std::string>{"admob.appOpen"});
}

TEST(AdsAdMob, ClosingAnInterstitialRunsItOnceAndLoadsTheNext) {
    AdsScene scene({.admob = true});
    scene.StartAndLoad();
    Calls call;
    scene.admob->AdmobShowInterstitialAd(call.Action());
    EXPECT_TRUE(scene.Logged("Showing interstitial ad."));
    scene.Run(4);
    EXPECT_EQ(call.count, 1);
    EXPECT_TRUE(scene.Logged("Interstitial ad full screen content closed."));
    // One load comes from the start and one from the close.
    EXPECT_EQ(CountPrefix(scene.sim->Record().loads, "admob.interstitial"), 2);
    EXPECT_TRUE(scene.admob->AdmobIsInterstitialAvailble()) << "the next one is ready";
}

TEST(AdsAdMob, ASecondShowReplacesThePendingContinuation) {
    hw::AdSimulationSettings settings;
    settings.Format("admob.interstitial").close = hw::SimulatedFormat::Close::missing;
    AdsScene scene({.admob = true}, settings);
    scene.StartAndLoad();
    // An action keeps a pointer to its Calls object, so both objects have to stay alive while
    // frames run, even the one whose action is expected to be dropped.
    Calls first, second;
    scene.admob->AdmobShowInterstitialAd(first.Action());
    scene.Run(4);  // the advert left the screen without a close event
    EXPECT_EQ(first.count, 0);
    // Closing is what normally brings the next load. With the close event missing, the test asks
    // for the load itself so that there is an advert for the second show.
    scene.admob->AdmobLoadInterstitialAd();
    scene.Run(1);
    scene.sim->Settings().Format("admob.interstitial").close = hw::SimulatedFormat::Close::once;
    scene.admob->AdmobShowInterstitialAd(second.Action());
    scene.Run(4);
    EXPECT_EQ(first.count, 0) << "the replaced continuation never runs";
    EXPECT_EQ(second.count, 1);
}

TEST(AdsAdMob, AnInterstitialThatFailsToOpenStillLetsTheGameGoOn) {
    hw::AdSimulationSettings settings;
    settings.Format("admob.interstitial").showFails = true;
    AdsScene scene({.admob = true}, settings);
    scene.StartAndLoad();
    Calls call;
    scene.facade->InterstitialAds(call.Action());
    // The failure arrives as a later event, so the continuation is still pending when the call
    // returns.
    EXPECT_EQ(call.count, 0);
    scene.Run(3);
    EXPECT_EQ(call.count, 1);
    EXPECT_TRUE(scene.AllMain(call));
    EXPECT_TRUE(scene.Logged(
        "Interstitial ad failed to open full screen content with error : The ad failed to show "
        "full screen content."));
    EXPECT_EQ(CountPrefix(scene.sim->Record().loads, "admob.interstitial"), 2);
}

TEST(AdsAdMob, ARewardedAdThatFailsToOpenGrantsNothingAndRunsTheFallback) {
    hw::AdSimulationSettings settings;
    settings.Format("admob.rewarded").showFails = true;
    AdsScene scene({.admob = true}, settings);
    scene.StartAndLoad();
    Calls reward, fallback;
    scene.facade->RewardedAds(reward.Action(), fallback.Action());
    EXPECT_EQ(fallback.count, 0) << "not before the network says the show failed";
    scene.Run(3);
    EXPECT_EQ(reward.count, 0);
    EXPECT_EQ(fallback.count, 1) << "the player hears that no advert could be shown";
    EXPECT_TRUE(scene.AllMain(fallback));
    EXPECT_TRUE(scene.admob->AdmobIsRewardedVideoAvailble()) << "the next one has loaded";

    // A second request that succeeds shows whether anything of the failed one was kept: a leftover
    // reward would raise the first counter when this advert pays out.
    scene.sim->Settings().Format("admob.rewarded").showFails = false;
    Calls again, againFallback;
    scene.facade->RewardedAds(again.Action(), againFallback.Action());
    scene.Run(7);
    EXPECT_EQ(reward.count, 0) << "the failed request's reward was dropped";
    EXPECT_EQ(fallback.count, 1);
    EXPECT_EQ(again.count, 1);
    EXPECT_EQ(againFallback.count, 0) << "a shown and closed advert leaves no fallback pending";
    EXPECT_TRUE(scene.Logged("Rewarded ad rewarded the user. Type: coins, amount: 1."));
}

TEST(AdsAdMob, BannerLoadWithoutABannerCreatesOneAndLoadsItTwice) {
    hw::AdSimulationSettings settings;
    settings.Format("admob.banner").fill = false;
    AdsScene scene({.admob = true}, settings);
    scene.StartAndLoad();
    scene.admob->AdmobBannarDestroyAd();
    EXPECT_TRUE(scene.Logged("Destroying banner view."));
    EXPECT_FALSE(scene.admob->IsAdmobBannarAvailable());
    const int before = scene.sim->Record().bannerLoadRequests;
    scene.admob->AdmobBannarLoadAd();
    // Requests are counted, not filled banners, so both count although the format has no fill: one
    // as the view is created and one from the load call itself.
    EXPECT_EQ(scene.sim->Record().bannerLoadRequests, before + 2);
    scene.Run(1);
    EXPECT_TRUE(scene.admob->IsAdmobBannarAvailable()) << "held, though its load failed";
    EXPECT_TRUE(scene.sim->Banners().empty());
}

TEST(AdsAdMob, AnAppOpenAdShowsAsSoonAsItLoadsOncePerStartOfTheGame) {
    AdsScene scene({.admob = true});
    scene.facade->AdsInitialization();
    // Short enough to catch the advert still on the screen, though the test asked only for the
    // initialisation.
    scene.Run(0.2);
    EXPECT_EQ(scene.sim->Showing(), "admob.appOpen");
    scene.Run(5);
    scene.facade->AdsInitialization();
    scene.Run(5);
    EXPECT_EQ(CountPrefix(scene.sim->Record().shows, "admob.appOpen"), 1);
    EXPECT_EQ(CountPrefix(scene.sim->Record().loads, "admob.appOpen"), 1)
        << "the second initialisation loads none it could not show";
    EXPECT_EQ(scene.sim->Record().admobInitializations, 2);
    EXPECT_EQ(scene.sim->Banners(), std::vector<std::string>{"admob"});
}

// --- Appodeal ----------------------------------------------------------------------------------

TEST(AdsAppodeal, ChildDirectedTreatmentUpToTheChildAge) {
    for (int age : {13, 14}) {
        AdsScene scene({.appodeal = true}, {}, age);
        scene.StartAndLoad();
        // Age 13 expects true and 14 false. The optional is compared, so a value that was never
        // set fails both.
        EXPECT_EQ(scene.sim->Record().childDirected, std::optional<bool>(age <= 13));
        EXPECT_EQ(scene.sim->Record().appodealTypes, 7);
        EXPECT_EQ(scene.sim->Record().appodealKey.size(), 48u);
        EXPECT_TRUE(scene.Logged("loading Start"));
        EXPECT_EQ(scene.sim->Record().appodealAutoCache, 7);
    }
}

TEST(AdsAppodeal, TheRewardIsGrantedBeforeTheVideoAndOnlyOnce) {
    AdsScene scene({.appodeal = true});
    scene.StartAndLoad();
    Calls reward;
    scene.appodeal->ShowRewardedVideo(reward.Action());
    // No frame has run since the request, so the reward was granted within the call.
    EXPECT_EQ(reward.count, 1);
    EXPECT_EQ(scene.sim->Showing(), "appodeal.rewarded");
    scene.Run(1);
    scene.sim->CloseShown();  // the player leaves early
    // Lets the events of the early close arrive, so that a second grant would be counted.
    scene.Run(6);
    EXPECT_EQ(reward.count, 1);
    EXPECT_TRUE(scene.Logged("Rewarded video closed. Finished: False"));
}

TEST(AdsAppodeal, AShowWithNothingLoadedCachesAndRunsTheContinuationAtOnce) {
    hw::AdSimulationSettings settings;
    settings.Format("appodeal.interstitial").fill = false;
    AdsScene scene({.appodeal = true}, settings);
    scene.StartAndLoad();
    Calls call;
    scene.appodeal->ShowInterstitial(call.Action());
    EXPECT_EQ(call.count, 1);
    EXPECT_TRUE(scene.Logged("interstatial load"));
    // The cached types are bits of one number, so only the interstitial's bit is tested.
    EXPECT_TRUE(scene.sim->Record().appodealAutoCache & hw::appodeal::INTERSTITIAL);
}

TEST(AdsAppodeal, AnInterstitialThatFailsToShowRunsItsContinuationOnce) {
    hw::AdSimulationSettings settings;
    settings.Format("appodeal.interstitial").showFails = true;
    AdsScene scene({.appodeal = true}, settings);
    scene.StartAndLoad();
    Calls call;
    scene.appodeal->ShowInterstitial(call.Action());
    scene.Run(5);
    EXPECT_EQ(call.count, 1);
    EXPECT_TRUE(scene.Logged("Interstitial show failed."));
}

TEST(AdsAppodeal, ABannerThatArrivesLaterWaitsForTheNextBannerRequest) {
    AdsScene scene({.appodeal = true});
    scene.facade->AdsInitialization();
    EXPECT_TRUE(scene.Logged("load banner"));
    scene.Run(5);
    // The load has had time to finish, yet only the facade's banner request below puts the banner
    // up.
    EXPECT_TRUE(scene.sim->Banners().empty()) << "loaded, not put up";
    scene.facade->BannerAds();
    EXPECT_TRUE(scene.Logged("banner show"));
    EXPECT_EQ(scene.sim->Banners(), std::vector<std::string>{"appodeal"});
}

TEST(AdsAppodeal, EachConfigurationAddsASubscriptionToTheInitialisationEvent) {
    AdsScene scene({.appodeal = true});
    scene.appodeal->SetConfiguration();
    // The first report has to arrive while there is one subscription. It logs one line, and the
    // second report reaches two subscriptions and logs two, 1 + 2 = 3. Without this run both
    // reports could find two subscriptions.
    scene.Run(2);
    scene.appodeal->SetConfiguration();
    scene.Run(2);
    int starts = 0;
    for (const auto& line : scene.world.GetLog().Lines()) starts += line.text == "loading Start";
    EXPECT_EQ(starts, 3) << "once for the first report, twice for the second";
    EXPECT_EQ(scene.sim->Record().appodealInitializations, 2);
}

}  // namespace
