// Small advertising scenes for the tests: the ads facade with its two managers and the no-video
// notice, over simulated networks with chosen settings, and frames run by real time (game time
// stands still while a full-screen advert is up).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "MultiplePluginAds/AdsManager.h"
#include "MultiplePluginAds/AppodealManager.h"
#include "MultiplePluginAds/MultipleAdsManager.h"
#include "engine/backends/ads/AdSimulation.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"

namespace adstest {

struct AdsOptions {
    bool appodeal = false;
    bool admob = false;
    bool disableAdsOnChild = false;
    int childAge = 13;
};

inline std::string AdsSceneText(const AdsOptions& o) {
    auto flag = [](bool b) { return b ? std::string("true") : std::string("false"); };
    return R"({"objects": [{"prefab": "Ads", "components": {"MultipleAdsManager": {)"
           R"("appodealAdActivate": )" +
           flag(o.appodeal) + R"(, "admobAdActivate": )" + flag(o.admob) +
           R"(, "disableAdsOnChild": )" + flag(o.disableAdsOnChild) + R"(, "childAge": )" +
           std::to_string(o.childAge) + "}}}]}";
}

// A run of the calls a continuation made: how often and on which threads.
struct Calls {
    int count = 0;
    std::vector<std::thread::id> threads;
    std::function<void()> Action() {
        return [this] {
            ++count;
            threads.push_back(std::this_thread::get_id());
        };
    }
    bool AllOn(std::thread::id id) const {
        for (auto t : threads)
            if (t != id) return false;
        return true;
    }
};

class AdsScene {
  public:
    explicit AdsScene(const AdsOptions& o, hw::AdSimulationSettings settings = {},
                      std::optional<int> storedAge = 20) {
        world.GetLog().SetEcho(false);
        if (storedAge) world.GetStore().SetInt("UserAge", *storedAge);
        sim = &hw::AdSimulation::Install(world, settings);
        hw::SceneErrors errors;
        const bool loaded =
            hw::LoadSceneText(world, AdsSceneText(o), "ads.json", hw::Assets::Of(world), errors);
        EXPECT_TRUE(loaded) << (errors.empty() ? std::string() : errors.front().Format());
        facade = MultipleAdsManager::Instance(world).Get();
        admob = facade->adsManager.Get();
        appodeal = facade->appodealManager.Get();
    }

    // Runs frames of 1/60 s until `seconds` of real time have passed.
    void Run(double seconds) {
        const hw::Micros until = world.Time().RealNow() + hw::ToMicros(seconds);
        while (world.Time().RealNow() < until) world.Frame(16667);
    }
    // Starts the networks and lets the first loads complete (the app-open ad included).
    void StartAndLoad() {
        facade->AdsInitialization();
        Run(5);
    }
    bool AllMain(const Calls& calls) const { return calls.AllOn(std::this_thread::get_id()); }
    bool Logged(const std::string& line) { return world.GetLog().Contains(line); }
    // Index of the first log line equal to `text`, or -1.
    int LineIndex(const std::string& text) {
        const auto& lines = world.GetLog().Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text == text) return static_cast<int>(i);
        return -1;
    }

    hw::World world;
    hw::AdSimulation* sim = nullptr;
    MultipleAdsManager* facade = nullptr;
    AdsManager* admob = nullptr;
    AppodealManager* appodeal = nullptr;
};

}  // namespace adstest
