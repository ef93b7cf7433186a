#include <gtest/gtest.h>

#include "AdsTestSupport.h"

namespace {

using adstest::AdsScene;
using adstest::Calls;
using Close = hw::SimulatedFormat::Close;

// How often the two continuations of a rewarded request run in the end: the reward's and the
// one for no advert.
struct RewardedRuns {
    int reward, noAdvert;
};

struct Fault {
    const char* name;
    void (*apply)(hw::SimulatedFormat&);
    bool sceneChange;  // the scene changes while the close is on its way
    // How often the interstitial's continuation runs in the end.
    int interstitialRuns;
    // Appodeal grants the reward as the video starts; AdMob when the advert closes, so an advert
    // that never closes runs neither (the player asks again), and one that fails to open runs
    // the no-advert continuation.
    RewardedRuns appodeal, admob;
};

const Fault kFaults[] = {
    {"NoFill", [](hw::SimulatedFormat& f) { f.fill = false; }, false, 1, {0, 1}, {0, 1}},
    {"FailedShow", [](hw::SimulatedFormat& f) { f.showFails = true; }, false, 1, {1, 0}, {0, 1}},
    {"MissingClose",
     [](hw::SimulatedFormat& f) { f.close = Close::missing; },
     false,
     0,
     {1, 0},
     {0, 0}},
    {"DoubledClose",
     [](hw::SimulatedFormat& f) { f.close = Close::doubled; },
     false,
     1,
     {1, 0},
     {1, 0}},
    {"LateCloseAfterASceneChange",
     [](hw::SimulatedFormat& f) {
         f.close = Close::late;
         f.lateBy = 3;
     },
     true,
     1,
     {1, 0},
     {1, 0}},
    {"EventsFromAForeignThread", [](hw::SimulatedFormat&) {}, false, 1, {1, 0}, {1, 0}},
};

struct MatrixCase {
    const Fault* fault;
    bool admob;
    bool rewarded;
};

std::vector<MatrixCase> AllCases() {
    std::vector<MatrixCase> cases;
    // Six faults, two networks and two formats give 24 cases. The reference matters: a copy of the
    // fault would leave the stored pointer dangling.
    for (const Fault& f : kFaults)
        for (bool admob : {false, true})
            for (bool rewarded : {false, true}) cases.push_back({&f, admob, rewarded});
    return cases;
}

class AdsFaultMatrix : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(AdsFaultMatrix, NoContinuationRunsTwiceOrOffTheMainThread) {
    const MatrixCase& c = GetParam();
    hw::AdSimulationSettings settings;  // delivered by the SDK's worker thread
    const std::string network = c.admob ? "admob." : "appodeal.";
    c.fault->apply(settings.Format(network + (c.rewarded ? "rewarded" : "interstitial")));
    AdsScene scene({.appodeal = !c.admob, .admob = c.admob}, settings);
    scene.world.RegisterScene(4, {"menu", [](hw::World& w) {
                                      w.CreateObject("Menu");
                                      return true;
                                  }});
    scene.StartAndLoad();

    Calls call, second;
    if (c.rewarded)
        scene.facade->RewardedAds(call.Action(), second.Action());
    else
        scene.facade->InterstitialAds(call.Action());
    if (c.fault->sceneChange) {
        scene.Run(4);  // the advert has left the screen; its close is still on the way
        scene.world.LoadScene(4);
    }
    scene.Run(12);

    if (c.rewarded) {
        const RewardedRuns& runs = c.admob ? c.fault->admob : c.fault->appodeal;
        EXPECT_EQ(call.count, runs.reward);
        EXPECT_EQ(second.count, runs.noAdvert);
    } else {
        EXPECT_EQ(call.count, c.fault->interstitialRuns);
    }
    EXPECT_TRUE(scene.AllMain(call));
    EXPECT_TRUE(scene.AllMain(second));
    EXPECT_EQ(scene.sim->Showing(), "");
    EXPECT_FALSE(scene.world.Time().Held()) << "the game goes on";
    // The facade and its managers outlive the scene change.
    EXPECT_TRUE(MultipleAdsManager::Instance(scene.world));
    EXPECT_TRUE(c.admob ? bool(scene.facade->adsManager) : bool(scene.facade->appodealManager));
}

INSTANTIATE_TEST_SUITE_P(Faults, AdsFaultMatrix, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) {
                             // Test names must be unique within the suite, hence all three parts,
                             // as in NoFillAdMobRewarded.
                             return std::string(info.param.fault->name) +
                                    (info.param.admob ? "AdMob" : "Appodeal") +
                                    (info.param.rewarded ? "Rewarded" : "Interstitial");
                         });

}  // namespace
