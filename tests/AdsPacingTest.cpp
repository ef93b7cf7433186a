// How often the adverts the player did not ask for come, over a scripted hour of play on the
// pacing clock: app-open adverts and interstitials under their limits (config/game.cfg).
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "MultiplePluginAds/AdPacing.h"

namespace {

using adstest::AdsScene;
using adstest::Calls;

int Shown(const AdsScene& scene, const std::string& format) {
    int n = 0;
    for (const std::string& show : scene.sim->Record().shows) n += show == format;
    return n;
}

// Every two minutes the player comes back to the menu (whose age screen starts the networks
// again) and then restarts a level three times in a row, ten seconds apart.
struct Hour {
    int appOpen = 0, interstitials = 0, continuations = 0;
};
Hour PlayAnHour(AdsScene& scene) {
    hw::Micros now = 0;
    AdPacing::Of(scene.world).SetClock([&now] { return now; });
    Calls restarts;
    for (int visit = 0; visit < 30; ++visit) {
        now = hw::ToMicros(120.0 * visit);
        scene.facade->AdsInitialization();
        scene.Run(3);  // an app-open advert, when one comes, is over by then
        for (int restart = 0; restart < 3; ++restart) {
            now = hw::ToMicros(120.0 * visit + 30 + 10 * restart);
            scene.facade->InterstitialAds(restarts.Action());
            scene.Run(3.5);
        }
    }
    return {Shown(scene, "admob.appOpen"),
            Shown(scene, "appodeal.interstitial") + Shown(scene, "admob.interstitial"),
            restarts.count};
}

TEST(AdsPacing, AnHourOfMenuVisitsAndRestartsBringsOneAppOpenAdvertAndOneInterstitialAMinute) {
    // A returning player: an age is stored when the game starts.
    AdsScene returning({.appodeal = true, .admob = true});
    const Hour hour = PlayAnHour(returning);
    EXPECT_EQ(hour.appOpen, 1) << "once per start of the game";
    EXPECT_EQ(hour.interstitials, 30) << "one of each three restarts in a row";
    EXPECT_EQ(hour.continuations, 90) << "every restart goes on";
}

TEST(AdsPacing, TheStartThatAsksTheAgeShowsNoAppOpenAdvert) {
    AdsScene fresh({.admob = true}, {}, std::nullopt);
    fresh.world.GetStore().SetInt("UserAge", 30);  // the age screen is answered
    fresh.facade->AdsInitialization();
    fresh.Run(5);
    EXPECT_EQ(fresh.sim->Record().admobInitializations, 1);
    const Hour hour = PlayAnHour(fresh);
    EXPECT_EQ(hour.appOpen, 0);
    EXPECT_EQ(hour.interstitials, 30);
    for (const std::string& load : fresh.sim->Record().loads)
        EXPECT_FALSE(load.starts_with("admob.appOpen")) << "loaded, though it could not be shown";
}

// An interstitial asked for within the interval after the last one runs its continuation at
// once; one asked for at the interval's end is shown.
TEST(AdsPacing, InterstitialsKeepTheirInterval) {
    AdsScene scene({.admob = true});
    scene.StartAndLoad();
    hw::Micros now = hw::ToMicros(1000);
    AdPacing::Of(scene.world).SetClock([&now] { return now; });
    struct Step {
        double at;  // seconds after the first
        bool shown;
    };
    const double start = 1000;
    for (const Step& step : {Step{0, true}, Step{59.9, false}, Step{60, true}, Step{61, false},
                             Step{119.9, false}, Step{120, true}}) {
        SCOPED_TRACE(step.at);
        now = hw::ToMicros(start + step.at);
        const int before = Shown(scene, "admob.interstitial");
        Calls call;
        scene.facade->InterstitialAds(call.Action());
        EXPECT_EQ(call.count, step.shown ? 0 : 1) << "not shown: the game goes on at once";
        scene.Run(4);
        EXPECT_EQ(call.count, 1);
        EXPECT_EQ(Shown(scene, "admob.interstitial") - before, step.shown ? 1 : 0);
    }
}

}  // namespace
