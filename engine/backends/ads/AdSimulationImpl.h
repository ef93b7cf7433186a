// The simulation's state and the machinery both simulated networks share: the steps due at a
// real time, the callbacks a pump delivers, the SDK's worker thread, the full-screen ad on screen
// and the banners. Private to engine/backends/ads.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/backends/ads/AdSimulation.h"
#include "engine/core/World.h"
#include "engine/ui/UiItem.h"

namespace hw {

struct AdSimulation::Impl {
    World& world;
    AdSimulationSettings settings;
    AdSimulationRecord record;
    std::unique_ptr<admob::AdMobSdk> admob;
    std::unique_ptr<appodeal::AppodealSdk> appodeal;

    // Main-thread steps due at a real time, in the order scheduled among equals.
    std::multimap<std::pair<Micros, uint64_t>, std::function<void()>> due;
    uint64_t nextSeq = 0;
    // Callbacks to deliver at the end of this pump.
    std::vector<std::function<void()>> batch;

    // The full-screen ad on screen.
    struct Shown {
        std::string key;
        Micros since = 0;
        Micros duration = 0;
        bool closable = false;
        bool rewarded = false;
        std::function<void()> onClose;  // schedules the close events
    };
    std::optional<Shown> shown;
    bool admobBanner = false;
    bool appodealBanner = false;
    bool mrec = false;

    // The SDK's worker thread.
    std::thread worker;
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<std::function<void()>> work;  // guarded by mutex
    bool workDone = true;                     // guarded by mutex
    bool stop = false;                        // guarded by mutex

    int pump = 0;
    int painter = 0;

    Impl(World& w, const AdSimulationSettings& s);
    ~Impl();

    Micros Now() const { return world.Time().RealNow(); }
    void At(Micros when, std::function<void()> step) {
        due.emplace(std::make_pair(when, nextSeq++), std::move(step));
    }
    void After(double seconds, std::function<void()> step) {
        At(Now() + ToMicros(seconds), std::move(step));
    }
    void Emit(std::function<void()> call) { batch.push_back(std::move(call)); }
    void Pump();
    void Flush();
    void WorkerLoop();
    void HandlePointer();
    void Paint(Vec2 screen, std::vector<UiItem>& out) const;
    struct Painter;
    void PaintBanners(const Painter& paint, Vec2 screen) const;
    void PaintShown(const Painter& paint, Vec2 screen) const;
    ScreenRect CloseButton(Vec2 screen) const;
    // The strip the banners take at the bottom of the screen, in pixels.
    float BannerHeight(Vec2 screen) const;

    // Puts a full-screen ad on screen; `onExpire` runs when its time is up (the reward), and
    // `onClose` schedules its close events when it leaves the screen.
    void ShowFullScreen(const std::string& key, bool rewarded, std::function<void()> onExpire,
                        std::function<void()> onClose);
    void CloseShown();
    // Schedules `closed` as the format's close setting says.
    void ScheduleClose(const SimulatedFormat& f, const std::function<void()>& closed);
};

// The simulated SDKs of each network, working on the simulation's state.
std::unique_ptr<admob::AdMobSdk> MakeSimulatedAdMob(AdSimulation::Impl& sim);
std::unique_ptr<appodeal::AppodealSdk> MakeSimulatedAppodeal(AdSimulation::Impl& sim);

}  // namespace hw
