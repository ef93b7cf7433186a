#include <gtest/gtest.h>

#include "AdsTestSupport.h"

namespace {

using adstest::AdsScene;
using adstest::Calls;
using Close = hw::SimulatedFormat::Close;

struct Fault {
    const char* name;
    void (*apply)(hw::SimulatedFormat&);
    bool sceneChange;  // the scene changes while the close is on its way
    // How often the interstitial's continuation runs in the end.
    int interstitialRuns;
};

const Fault kFaults[] = {
    {"NoFill", [](hw::SimulatedFormat& f) { f.fill = false; }, false, 1},
    {"FailedShow", [](hw::SimulatedFormat& f) { f.showFails = true; }, false, 1},
    {"MissingClose", [](hw::SimulatedFormat& f) { f.close = Close::missing; }, false, 0},
    {"DoubledClose", [](hw::SimulatedFormat& f) { f.close = Close::doubled; }, false, 1},
    {"LateCloseAfterASceneChange",
     [](hw::SimulatedFormat& f) {
         f.close = Close::late;
         f.lateBy = 3;
     },
     true, 1},
    {"EventsFromAForeignThread", [](hw::SimulatedFormat&) {}, false, 1},
};

struct MatrixCase {
    const Fault* fault;
    bool admob;
    bool rewarded;
};

std::vector<MatrixCase> AllCases() {
    std::vector<MatrixCase> cases;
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

    EXPECT_LE(call.count, 1);
    EXPECT_LE(second.count, 1);
    EXPECT_LE(call.count + second.count, 1);
    EXPECT_TRUE(scene.AllMain(call));
    EXPECT_TRUE(scene.AllMain(second));
    if (!c.rewarded) {
        EXPECT_EQ(call.count, c.fault->interstitialRuns);
    }
    EXPECT_EQ(scene.sim->Showing(), "");
    EXPECT_FALSE(scene.world.Time().Held()) << "the game goes on";
    // The facade and its managers outlive the scene change.
    EXPECT_TRUE(MultipleAdsManager::Instance(scene.world));
    EXPECT_TRUE(c.admob ? bool(scene.facade->adsManager) : bool(scene.facade->appodealManager));
}

INSTANTIATE_TEST_SUITE_P(Faults, AdsFaultMatrix, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) {
                             return std::string(info.param.fault->name) +
                                    (info.param.admob ? "AdMob" : "Appodeal") +
                                    (info.param.rewarded ? "Rewarded" : "Interstitial");
                         });

}  // namespace
