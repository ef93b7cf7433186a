/*
 * Keeps the simulated ads moving on the main thread. Steps wait in `due`, ordered by real time and
 * then by sequence number; the pump handles the pointer first, runs the steps that have come due,
 * and then hands over the callbacks gathered in `batch`. With a worker, the main thread sleeps
 * until that batch has run, so the two threads take turns.
 */
#include "engine/backends/ads/AdSimulation.h"

#include "engine/backends/ads/AdSimulationImpl.h"
#include "engine/core/World.h"
#include "engine/ui/ScreenOverlay.h"

namespace hw {

AdSimulation::Impl::Impl(World& w, const AdSimulationSettings& s) : world(w), settings(s) {
    admob = MakeSimulatedAdMob(*this);
    appodeal = MakeSimulatedAppodeal(*this);
    if (settings.delivery == AdSimulationSettings::Delivery::worker)
        worker = std::thread([this] { WorkerLoop(); });
    pump = world.MainQueue().AddPump([this] { Pump(); });
    painter = ScreenOverlay::Of(world).Add(
        [this](Vec2 screen, std::vector<UiItem>& out) { Paint(screen, out); },
        [this](Vec2 screen) { return BannerHeight(screen); });
}

AdSimulation::Impl::~Impl() {
    // The pump and the painter capture this object, so both are unhooked before anything else
    // goes. An ad still up gives back the hold on game time, but its close events are not
    // scheduled.
    world.MainQueue().RemovePump(pump);
    if (auto* overlay = world.FindService<ScreenOverlay>()) overlay->Remove(painter);
    if (shown) world.Time().SetHeld(false);
    if (worker.joinable()) {
        {
            // Set under the mutex, so the change cannot fall between the worker's test of `stop`
            // and its sleep, which would leave join() waiting forever.
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        worker.join();
    }
}

void AdSimulation::Impl::WorkerLoop() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stop || !work.empty(); });
        if (stop) return;
        std::vector<std::function<void()>> calls;
        calls.swap(work);
        // The callbacks run unlocked; only the swap and the flags need the mutex.
        lock.unlock();
        for (auto& call : calls) call();
        calls.clear();  // what the calls captured goes on this thread, before the main one goes on
        lock.lock();
        workDone = true;
        wake.notify_all();
    }
}

void AdSimulation::Impl::Flush() {
    if (batch.empty()) return;
    std::vector<std::function<void()>> calls;
    // Emptied before the calls run, so a callback emitted during them waits for the next flush.
    calls.swap(batch);
    // The thread's existence decides, not the setting: changing `delivery` later has no effect.
    if (!worker.joinable()) {
        for (auto& call : calls) call();
        return;
    }
    std::unique_lock lock(mutex);
    work = std::move(calls);
    workDone = false;
    wake.notify_all();
    // A callback must not wait for the main thread, which is blocked here until the whole batch
    // has run.
    wake.wait(lock, [this] { return workDone; });
}

void AdSimulation::Impl::Pump() {
    HandlePointer();
    const Micros now = Now();
    while (!due.empty() && due.begin()->first.first <= now) {
        // Taken out before it runs, since a step may schedule others; one scheduled for `now` or
        // earlier still runs in this pump.
        auto step = std::move(due.begin()->second);
        due.erase(due.begin());
        step();
    }
    Flush();
}

void AdSimulation::Impl::ShowFullScreen(const std::string& key, bool rewarded,
                                        std::function<void()> onExpire,
                                        std::function<void()> onClose) {
    // With a duration of 3 s and the reward not earned, a rewarded ad lasts 1.5 s.
    const SimulatedFormat& f = settings.Format(key);
    // A player who closes a rewarded ad early (the reward not earned) does so half-way.
    const Micros duration = ToMicros(rewarded && !f.rewardEarned ? f.duration / 2 : f.duration);
    shown = Shown{key, Now(), duration, false, rewarded, std::move(onClose)};
    world.Time().SetHeld(true);
    const Micros since = shown->since;
    At(since + duration, [this, since, onExpire = std::move(onExpire)] {
        // The start time tells this ad from a later one: if it was closed early, its expiry does
        // nothing.
        if (!shown || shown->since != since) return;
        onExpire();
        if (settings.interactive)
            shown->closable = true;
        else
            CloseShown();
    });
}

void AdSimulation::Impl::CloseShown() {
    if (!shown) return;
    // Moved out and cleared first, so `onClose` finds no ad on screen and may show another.
    auto onClose = std::move(shown->onClose);
    shown.reset();
    world.Time().SetHeld(false);
    if (onClose) onClose();
}

void AdSimulation::Impl::ScheduleClose(const SimulatedFormat& f,
                                       const std::function<void()>& closed) {
    switch (f.close) {
        case SimulatedFormat::Close::once:
            closed();
            break;
        case SimulatedFormat::Close::missing:
            break;
        case SimulatedFormat::Close::doubled:
            closed();
            closed();
            break;
        case SimulatedFormat::Close::late:
            // Counted from this call: with `lateBy` 2, the close is a step due 2 s from now.
            After(f.lateBy, closed);
            break;
    }
}

// --- the service -----------------------------------------------------------------------------

AdSimulation::AdSimulation(World& world, const AdSimulationSettings& settings)
    : impl_(std::make_unique<Impl>(world, settings)) {}
AdSimulation::~AdSimulation() = default;

AdSimulation& AdSimulation::Install(World& world, const AdSimulationSettings& settings) {
    // Networks installed before go when these replace them, with their worker and their pump.
    std::shared_ptr<AdSimulation> sim(new AdSimulation(world, settings));
    AdSimulation& s = *sim;
    world.SetService<AdNetworks>(std::move(sim));
    return s;
}

AdNetworks& AdNetworks::Of(World& world) {
    if (auto* networks = world.FindService<AdNetworks>()) return *networks;
    return AdSimulation::Install(world, AdSimulationSettings());
}

admob::AdMobSdk& AdSimulation::AdMob() {
    return *impl_->admob;
}
appodeal::AppodealSdk& AdSimulation::Appodeal() {
    return *impl_->appodeal;
}
const AdSimulationRecord& AdSimulation::Record() const {
    return impl_->record;
}
AdSimulationSettings& AdSimulation::Settings() {
    return impl_->settings;
}
std::string AdSimulation::Showing() const {
    return impl_->shown ? impl_->shown->key : std::string();
}
std::vector<std::string> AdSimulation::Banners() const {
    std::vector<std::string> banners;
    if (impl_->admobBanner) banners.push_back("admob");
    if (impl_->appodealBanner) banners.push_back("appodeal");
    return banners;
}
void AdSimulation::CloseShown() {
    impl_->CloseShown();
}

}  // namespace hw
