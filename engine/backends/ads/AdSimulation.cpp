#include "engine/backends/ads/AdSimulation.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <thread>

#include "engine/core/Configuration.h"
#include "engine/core/TextFile.h"
#include "engine/core/World.h"
#include "engine/ui/ScreenOverlay.h"

namespace hw {

namespace {

const char* const kAdMobFormats[] = {"banner", "interstitial", "rewarded", "rewardedInterstitial",
                                     "appOpen"};
const char* const kAppodealFormats[] = {"banner", "interstitial", "rewarded", "mrec"};

bool ParseBool(const std::string& v, bool& out) {
    if (v == "true" || v == "yes" || v == "1") return out = true, true;
    if (v == "false" || v == "no" || v == "0") return out = false, true;
    return false;
}

bool ParseSeconds(const std::string& v, double& out) {
    const char* end = v.data() + v.size();
    auto [p, ec] = std::from_chars(v.data(), end, out);
    return ec == std::errc() && p == end && out >= 0 && out <= 3600;
}

const char* FormatKey(admob::AdFormat f) {
    switch (f) {
        case admob::AdFormat::interstitial:
            return "admob.interstitial";
        case admob::AdFormat::rewarded:
            return "admob.rewarded";
        case admob::AdFormat::rewardedInterstitial:
            return "admob.rewardedInterstitial";
        case admob::AdFormat::appOpen:
            return "admob.appOpen";
    }
    return "admob.interstitial";
}

}  // namespace

AdSimulationSettings::AdSimulationSettings() {
    for (const char* f : kAdMobFormats) formats[std::string("admob.") + f] = {};
    for (const char* f : kAppodealFormats) formats[std::string("appodeal.") + f] = {};
    formats["admob.appOpen"].duration = 2;
    formats["admob.rewarded"].duration = 5;
    formats["admob.rewardedInterstitial"].duration = 5;
    formats["appodeal.rewarded"].duration = 5;
}

std::optional<AdSimulationSettings> AdSimulationSettings::FromFile(const SettingsFile& file,
                                                                   std::string& error) {
    AdSimulationSettings s;
    for (const auto& entry : file.Values()) {
        // Named, not bound: clang 14 cannot capture a structured binding in a lambda.
        const std::string& key = entry.first;
        const std::string& value = entry.second;
        auto bad = [&](const char* what) {
            error = file.Where(key) + "ads setting " + QuotedExcerpt(key) + ": " + what + ", got " +
                    QuotedExcerpt(value);
            return std::nullopt;
        };
        auto unknown = [&] {
            error = file.Where(key) + "unknown ads setting " + QuotedExcerpt(key);
            return std::nullopt;
        };
        if (key == "delivery") {
            if (value == "worker")
                s.delivery = Delivery::worker;
            else if (value == "main")
                s.delivery = Delivery::main;
            else
                return bad("expected worker or main");
            continue;
        }
        if (key == "init.latency") {
            if (!ParseSeconds(value, s.initLatency)) return bad("expected seconds");
            continue;
        }
        if (key == "admob.adapterReady") {
            if (!ParseBool(value, s.adapterReady)) return bad("expected true or false");
            continue;
        }
        const auto dot = key.rfind('.');
        auto it = dot == std::string::npos ? s.formats.end() : s.formats.find(key.substr(0, dot));
        if (it == s.formats.end()) return unknown();
        SimulatedFormat& f = it->second;
        const std::string field = key.substr(dot + 1);
        bool* flag = field == "fill"           ? &f.fill
                     : field == "showable"     ? &f.showable
                     : field == "showFails"    ? &f.showFails
                     : field == "rewardEarned" ? &f.rewardEarned
                                               : nullptr;
        double* seconds = field == "latency"    ? &f.latency
                          : field == "duration" ? &f.duration
                          : field == "lateBy"   ? &f.lateBy
                                                : nullptr;
        if (flag) {
            if (!ParseBool(value, *flag)) return bad("expected true or false");
        } else if (seconds) {
            if (!ParseSeconds(value, *seconds)) return bad("expected seconds (0 to 3600)");
        } else if (field == "rewardAmount") {
            if (!ParseSeconds(value, f.rewardAmount)) return bad("expected an amount");
        } else if (field == "close") {
            if (value == "once")
                f.close = SimulatedFormat::Close::once;
            else if (value == "missing")
                f.close = SimulatedFormat::Close::missing;
            else if (value == "doubled")
                f.close = SimulatedFormat::Close::doubled;
            else if (value == "late")
                f.close = SimulatedFormat::Close::late;
            else
                return bad("expected once, missing, doubled or late");
        } else {
            return unknown();
        }
    }
    return s;
}

// --- the simulation --------------------------------------------------------------------------

class SimulatedAdMob;
class SimulatedAppodeal;

struct AdSimulation::Impl {
    World& world;
    AdSimulationSettings settings;
    AdSimulationRecord record;
    std::unique_ptr<SimulatedAdMob> admob;
    std::unique_ptr<SimulatedAppodeal> appodeal;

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
    ScreenRect CloseButton(Vec2 screen) const;

    // Puts a full-screen ad on screen; `onExpire` runs when its time is up (the reward), and
    // `onClose` schedules its close events when it leaves the screen.
    void ShowFullScreen(const std::string& key, bool rewarded, std::function<void()> onExpire,
                        std::function<void()> onClose);
    void CloseShown();
    // Schedules `closed` as the format's close setting says.
    void ScheduleClose(const SimulatedFormat& f, const std::function<void()>& closed);
};

// --- AdMob -----------------------------------------------------------------------------------

class SimulatedFullScreenAd : public admob::FullScreenAd,
                              public std::enable_shared_from_this<SimulatedFullScreenAd> {
  public:
    SimulatedFullScreenAd(AdSimulation::Impl& sim, admob::AdFormat format)
        : sim_(sim), format_(format) {}
    admob::AdFormat Format() const override { return format_; }
    bool CanShowAd() const override {
        return !shown_ && !destroyed_ && sim_.settings.Format(FormatKey(format_)).showable;
    }
    void Show(std::function<void(admob::Reward)> onReward) override;
    void Destroy() override { destroyed_ = true; }
    std::string ResponseInfo() const override { return "{ \"adapter\": \"SimulatedAdapter\" }"; }
    void SetEvents(admob::FullScreenEvents events) override { events_ = std::move(events); }

  private:
    // Delivers one handler, read when the event is due.
    template <class F, class... A>
    void Deliver(F admob::FullScreenEvents::*handler, A... args) {
        auto h = events_.*handler;
        if (h) sim_.Emit([h, args...] { h(args...); });
    }
    AdSimulation::Impl& sim_;
    admob::AdFormat format_;
    admob::FullScreenEvents events_;
    bool shown_ = false;
    bool destroyed_ = false;
};

void SimulatedFullScreenAd::Show(std::function<void(admob::Reward)> onReward) {
    const std::string key = FormatKey(format_);
    const SimulatedFormat f = sim_.settings.Format(key);
    sim_.record.shows.push_back(key);
    auto self = shared_from_this();
    if (f.showFails || !CanShowAd() || sim_.shown) {
        sim_.After(0, [self] {
            self->Deliver(&admob::FullScreenEvents::failedToOpen,
                          admob::AdError{"The ad failed to show full screen content."});
        });
        return;
    }
    shown_ = true;
    const bool rewarded =
        format_ == admob::AdFormat::rewarded || format_ == admob::AdFormat::rewardedInterstitial;
    sim_.After(0, [self] {
        self->Deliver(&admob::FullScreenEvents::opened);
        self->Deliver(&admob::FullScreenEvents::impressionRecorded);
        self->Deliver(&admob::FullScreenEvents::paid, admob::AdValue{1250, "USD"});
    });
    AdSimulation::Impl& sim = sim_;
    sim_.ShowFullScreen(
        key, rewarded,
        [&sim, f, rewarded, onReward] {
            if (rewarded && f.rewardEarned && onReward)
                sim.Emit([onReward, amount = f.rewardAmount] { onReward({"coins", amount}); });
        },
        [&sim, f, self] {
            sim.ScheduleClose(f, [self] { self->Deliver(&admob::FullScreenEvents::closed); });
        });
}

class SimulatedBannerView : public admob::BannerView {
  public:
    SimulatedBannerView(AdSimulation::Impl& sim, std::string unitId)
        : sim_(sim), unitId_(std::move(unitId)) {}
    void LoadAd(const admob::AdRequest&) override {
        ++sim_.record.bannerLoadRequests;
        sim_.record.loads.push_back("admob.banner " + unitId_);
        const SimulatedFormat& f = sim_.settings.Format("admob.banner");
        std::weak_ptr<bool> alive = alive_;
        AdSimulation::Impl& sim = sim_;
        const bool fills = f.fill && Configuration::IsAdUnitId(unitId_);
        sim_.After(f.latency, [&sim, alive, fills] {
            if (!alive.expired() && fills) sim.admobBanner = true;
        });
    }
    void Destroy() override {
        alive_.reset();
        sim_.admobBanner = false;
    }
    ~SimulatedBannerView() override {
        if (alive_) Destroy();
    }

  private:
    AdSimulation::Impl& sim_;
    std::string unitId_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class SimulatedAdMob : public admob::AdMobSdk {
  public:
    explicit SimulatedAdMob(AdSimulation::Impl& sim) : sim_(sim) {}
    void Initialize(std::function<void(admob::InitializationStatus)> onInitialized) override {
        ++sim_.record.admobInitializations;
        admob::InitializationStatus status;
        status.adapters["SimulatedMediationAdapter"] =
            sim_.settings.adapterReady ? admob::AdapterState::Ready : admob::AdapterState::NotReady;
        AdSimulation::Impl& sim = sim_;
        sim_.After(sim_.settings.initLatency, [&sim, onInitialized, status] {
            if (onInitialized) sim.Emit([onInitialized, status] { onInitialized(status); });
        });
    }
    void SetMediationConsent(const std::string& key, bool value) override {
        sim_.record.consent[key] = value;
    }
    std::shared_ptr<admob::BannerView> CreateBannerView(const std::string& unitId, admob::AdSize,
                                                        admob::AdPosition) override {
        return std::make_shared<SimulatedBannerView>(sim_, unitId);
    }
    void Load(admob::AdFormat format, const std::string& unitId, const admob::AdRequest&,
              admob::LoadCompletion completion) override {
        const std::string key = FormatKey(format);
        sim_.record.loads.push_back(key + " " + unitId);
        const SimulatedFormat& f = sim_.settings.Format(key);
        std::optional<admob::AdError> error;
        if (!Configuration::IsAdUnitId(unitId))
            error = admob::AdError{"Invalid ad unit id."};
        else if (!f.fill)
            error = admob::AdError{"No fill."};
        AdSimulation::Impl& sim = sim_;
        sim_.After(f.latency, [&sim, format, error, completion] {
            std::shared_ptr<admob::FullScreenAd> ad;
            if (!error) ad = std::make_shared<SimulatedFullScreenAd>(sim, format);
            if (completion) sim.Emit([completion, ad, error] { completion(ad, error); });
        });
    }

  private:
    AdSimulation::Impl& sim_;
};

// --- Appodeal --------------------------------------------------------------------------------

class SimulatedAppodeal : public appodeal::AppodealSdk {
  public:
    explicit SimulatedAppodeal(AdSimulation::Impl& sim) : sim_(sim) {}

    void SubscribeInitializationFinished(InitializationHandler handler) override {
        onInitialized_.push_back(std::move(handler));
    }
    void Initialize(const std::string& appKey, int adTypes) override {
        ++sim_.record.appodealInitializations;
        sim_.record.appodealKey = appKey;
        sim_.record.appodealTypes = adTypes;
        AdSimulation::Impl& sim = sim_;
        sim_.After(sim_.settings.initLatency, [this, &sim, adTypes] {
            initialized_ |= adTypes;
            for (const auto& h : onInitialized_)
                sim.Emit([h, self = this] { h(self, appodeal::SdkInitializedEventArgs{}); });
            for (int type : {appodeal::INTERSTITIAL, appodeal::BANNER, appodeal::REWARDED_VIDEO})
                if (sim.record.appodealAutoCache & type) Cache(type);
        });
    }
    void SetInterstitialCallbacks(std::shared_ptr<appodeal::InterstitialAdListener> l) override {
        interstitialListener_ = std::move(l);
    }
    void SetRewardedVideoCallbacks(std::shared_ptr<appodeal::RewardedVideoAdListener> l) override {
        rewardedListener_ = std::move(l);
    }
    void SetChildDirectedTreatment(bool value) override { sim_.record.childDirected = value; }
    bool IsLoaded(int adType) override { return (loaded_ & adType) != 0; }
    bool CanShow(int adType, const std::string& placement) override {
        return IsLoaded(adType) && placement == "default" && Settings(adType).showable;
    }
    void Cache(int adType) override {
        if (!(initialized_ & adType) || (loaded_ & adType) || (loading_ & adType)) return;
        loading_ |= adType;
        const SimulatedFormat& f = Settings(adType);
        sim_.record.loads.push_back(Key(adType));
        const bool fills = f.fill;
        sim_.After(f.latency, [this, adType, fills] {
            loading_ &= ~adType;
            if (fills) loaded_ |= adType;
            if (adType == appodeal::INTERSTITIAL && interstitialListener_) {
                auto l = interstitialListener_;
                sim_.Emit([l, fills] {
                    if (fills)
                        l->OnInterstitialLoaded(false);
                    else
                        l->OnInterstitialFailedToLoad();
                });
            } else if (adType == appodeal::REWARDED_VIDEO && rewardedListener_) {
                auto l = rewardedListener_;
                sim_.Emit([l, fills] {
                    if (fills)
                        l->OnRewardedVideoLoaded(false);
                    else
                        l->OnRewardedVideoFailedToLoad();
                });
            }
        });
    }
    void SetAutoCache(int adTypes, bool autoCache) override {
        if (autoCache)
            sim_.record.appodealAutoCache |= adTypes;
        else
            sim_.record.appodealAutoCache &= ~adTypes;
        if (autoCache)
            for (int type : {appodeal::INTERSTITIAL, appodeal::BANNER, appodeal::REWARDED_VIDEO,
                             appodeal::MREC})
                if (adTypes & type) Cache(type);
    }
    bool Show(int showStyle) override;
    bool ShowBannerView(int, int, const std::string& placement) override {
        if (!CanShow(appodeal::MREC, placement)) return false;
        sim_.mrec = true;
        return true;
    }
    void Hide(int adTypes) override {
        if (adTypes & appodeal::BANNER) sim_.appodealBanner = false;
        if (adTypes & appodeal::MREC) sim_.mrec = false;
    }

  private:
    const char* Key(int adType) const {
        switch (adType) {
            case appodeal::INTERSTITIAL:
                return "appodeal.interstitial";
            case appodeal::BANNER:
                return "appodeal.banner";
            case appodeal::REWARDED_VIDEO:
                return "appodeal.rewarded";
            default:
                return "appodeal.mrec";
        }
    }
    const SimulatedFormat& Settings(int adType) const { return sim_.settings.Format(Key(adType)); }
    // A shown ad is used up; automatic caching brings the next one.
    void UseUp(int adType) {
        loaded_ &= ~adType;
        if (sim_.record.appodealAutoCache & adType) Cache(adType);
    }

    AdSimulation::Impl& sim_;
    std::vector<InitializationHandler> onInitialized_;
    std::shared_ptr<appodeal::InterstitialAdListener> interstitialListener_;
    std::shared_ptr<appodeal::RewardedVideoAdListener> rewardedListener_;
    int initialized_ = 0;
    int loaded_ = 0;
    int loading_ = 0;
};

bool SimulatedAppodeal::Show(int showStyle) {
    if (showStyle == appodeal::SHOW_BANNER_BOTTOM) {
        if (!IsLoaded(appodeal::BANNER)) return false;
        sim_.appodealBanner = true;
        return true;
    }
    const bool rewarded = showStyle == appodeal::SHOW_REWARDED_VIDEO;
    const int type = rewarded ? appodeal::REWARDED_VIDEO : appodeal::INTERSTITIAL;
    if (!rewarded && showStyle != appodeal::SHOW_INTERSTITIAL) return false;
    if (!IsLoaded(type)) return false;
    const std::string key = Key(type);
    const SimulatedFormat f = Settings(type);
    sim_.record.shows.push_back(key);
    UseUp(type);
    auto il = interstitialListener_;
    auto rl = rewardedListener_;
    AdSimulation::Impl& sim = sim_;
    if (f.showFails || sim_.shown) {
        sim_.After(0, [&sim, rewarded, il, rl] {
            if (rewarded && rl) sim.Emit([rl] { rl->OnRewardedVideoShowFailed(); });
            if (!rewarded && il) sim.Emit([il] { il->OnInterstitialShowFailed(); });
        });
        return true;
    }
    sim_.After(0, [&sim, rewarded, il, rl] {
        if (rewarded && rl) sim.Emit([rl] { rl->OnRewardedVideoShown(); });
        if (!rewarded && il) sim.Emit([il] { il->OnInterstitialShown(); });
    });
    auto finished = std::make_shared<bool>(false);
    sim_.ShowFullScreen(
        key, rewarded,
        [&sim, f, rewarded, rl, finished] {
            if (!rewarded || !f.rewardEarned) return;
            *finished = true;
            if (rl)
                sim.Emit([rl, amount = f.rewardAmount] {
                    rl->OnRewardedVideoFinished(amount, "coins");
                });
        },
        [&sim, f, rewarded, il, rl, finished] {
            sim.ScheduleClose(f, [&sim, rewarded, il, rl, finished] {
                const bool done = *finished;
                if (rewarded && rl) sim.Emit([rl, done] { rl->OnRewardedVideoClosed(done); });
                if (!rewarded && il) sim.Emit([il] { il->OnInterstitialClosed(); });
            });
        });
    return true;
}

// --- the shared machinery --------------------------------------------------------------------

AdSimulation::Impl::Impl(World& w, const AdSimulationSettings& s) : world(w), settings(s) {
    admob = std::make_unique<SimulatedAdMob>(*this);
    appodeal = std::make_unique<SimulatedAppodeal>(*this);
    if (settings.delivery == AdSimulationSettings::Delivery::worker)
        worker = std::thread([this] { WorkerLoop(); });
    pump = world.MainQueue().AddPump([this] { Pump(); });
    painter = ScreenOverlay::Of(world).Add(
        [this](Vec2 screen, std::vector<UiItem>& out) { Paint(screen, out); });
}

AdSimulation::Impl::~Impl() {
    world.MainQueue().RemovePump(pump);
    if (auto* overlay = world.FindService<ScreenOverlay>()) overlay->Remove(painter);
    if (shown) world.Time().SetHeld(false);
    if (worker.joinable()) {
        {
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
    calls.swap(batch);
    if (!worker.joinable()) {
        for (auto& call : calls) call();
        return;
    }
    std::unique_lock lock(mutex);
    work = std::move(calls);
    workDone = false;
    wake.notify_all();
    wake.wait(lock, [this] { return workDone; });
}

void AdSimulation::Impl::Pump() {
    HandlePointer();
    const Micros now = Now();
    while (!due.empty() && due.begin()->first.first <= now) {
        auto step = std::move(due.begin()->second);
        due.erase(due.begin());
        step();
    }
    Flush();
}

void AdSimulation::Impl::ShowFullScreen(const std::string& key, bool rewarded,
                                        std::function<void()> onExpire,
                                        std::function<void()> onClose) {
    const SimulatedFormat& f = settings.Format(key);
    // A player who closes a rewarded ad early (the reward not earned) does so half-way.
    const Micros duration = ToMicros(rewarded && !f.rewardEarned ? f.duration / 2 : f.duration);
    shown = Shown{key, Now(), duration, false, rewarded, std::move(onClose)};
    world.Time().SetHeld(true);
    const Micros since = shown->since;
    At(since + duration, [this, since, onExpire = std::move(onExpire)] {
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
            After(f.lateBy, closed);
            break;
    }
}

ScreenRect AdSimulation::Impl::CloseButton(Vec2 screen) const {
    const float s = screen.x / 360.0f;  // density-independent points to pixels
    const Vec2 c(screen.x - 32 * s, 40 * s);
    return {c - Vec2(20 * s, 20 * s), c + Vec2(20 * s, 20 * s)};
}

void AdSimulation::Impl::HandlePointer() {
    if (!shown) return;
    PointerState& p = world.Input().pointer;
    if (shown->closable && p.pressed && CloseButton(world.ScreenSize()).Contains(p.position)) {
        CloseShown();
    }
    // The ad covers the game: the pointer is the ad's.
    p.pressed = p.released = p.held = false;
}

void AdSimulation::Impl::Paint(Vec2 screen, std::vector<UiItem>& out) const {
    const float s = screen.x / 360.0f;
    auto quad = [&](Vec2 min, Vec2 max, Vec4 color, UiSprite sprite) {
        UiItem item;
        item.rect = {min, max};
        item.pivot = item.rect.Center();
        item.color = color;
        item.sprite = sprite;
        out.push_back(item);
    };
    auto text = [&](Vec2 min, Vec2 max, std::string t, float size, Vec4 color) {
        UiItem item;
        item.kind = UiItem::Kind::text;
        item.rect = {min, max};
        item.pivot = item.rect.Center();
        item.text = std::move(t);
        item.fontSize = size * s;
        item.color = color;
        out.push_back(item);
    };
    // Banners: 320 x 50 points at the bottom, centred; a second one sits above the first.
    float bottom = screen.y;
    const std::pair<const char*, bool> banners[] = {{"AdMob", admobBanner},
                                                    {"Appodeal", appodealBanner}};
    for (const auto& [network, up] : banners) {
        if (!up) continue;
        const Vec2 min(0.5f * screen.x - 160 * s, bottom - 50 * s);
        const Vec2 max(0.5f * screen.x + 160 * s, bottom);
        quad(min, max, Vec4(0.96f, 0.96f, 0.9f, 1), UiSprite::square);
        text(min, max, std::string(network) + " test banner 320x50", 14, Vec4(0.2f, 0.2f, 0.3f, 1));
        bottom -= 50 * s;
    }
    if (mrec) {
        const Vec2 min(0.5f * screen.x - 150 * s, bottom - 250 * s);
        quad(min, min + Vec2(300 * s, 250 * s), Vec4(0.9f, 0.95f, 1, 1), UiSprite::square);
        text(min, min + Vec2(300 * s, 250 * s), "Test rectangle 300x250", 16,
             Vec4(0.2f, 0.2f, 0.3f, 1));
    }
    if (!shown) return;
    const std::string& key = shown->key;
    const bool appOpen = key == "admob.appOpen";
    const std::string network = key.rfind("admob", 0) == 0 ? "AdMob" : "Appodeal";
    quad(Vec2(0, 0), screen, Vec4(0.05f, 0.06f, 0.1f, 0.96f), UiSprite::square);
    const Vec2 cardMin(24 * s, 0.22f * screen.y), cardMax(screen.x - 24 * s, 0.78f * screen.y);
    quad(cardMin, cardMax,
         shown->rewarded ? Vec4(0.3f, 0.2f, 0.55f, 1)
         : appOpen       ? Vec4(0.15f, 0.45f, 0.35f, 1)
                         : Vec4(0.2f, 0.35f, 0.6f, 1),
         UiSprite::rounded);
    const char* title = shown->rewarded ? "Rewarded video" : appOpen ? "Welcome back" : "Test ad";
    text(cardMin, Vec2(cardMax.x, cardMin.y + 120 * s), network + " " + title, 24,
         Vec4(1, 1, 1, 1));
    const Micros left = std::max<Micros>(0, shown->since + shown->duration - Now());
    const int seconds = static_cast<int>((left + kMicrosPerSecond - 1) / kMicrosPerSecond);
    std::string line = shown->rewarded ? (left > 0 ? "Reward in " + std::to_string(seconds) + " s"
                                                   : "Reward granted")
                       : appOpen       ? "Back to the game soon"
                                       : "Between levels";
    text(Vec2(cardMin.x, 0.45f * screen.y), Vec2(cardMax.x, 0.55f * screen.y), line, 18,
         Vec4(0.95f, 0.95f, 1, 1));
    if (shown->rewarded && shown->duration > 0) {
        const float done = 1.0f - static_cast<float>(left) / static_cast<float>(shown->duration);
        const Vec2 barMin(cardMin.x + 24 * s, cardMax.y - 60 * s);
        const Vec2 barMax(cardMax.x - 24 * s, cardMax.y - 44 * s);
        quad(barMin, barMax, Vec4(1, 1, 1, 0.25f), UiSprite::rounded);
        quad(barMin, Vec2(barMin.x + done * (barMax.x - barMin.x), barMax.y),
             Vec4(1, 0.8f, 0.2f, 1), UiSprite::rounded);
    }
    if (shown->closable) {
        const ScreenRect close = CloseButton(screen);
        quad(close.min, close.max, Vec4(1, 1, 1, 0.9f), UiSprite::circle);
        text(close.min, close.max, "X", 18, Vec4(0.1f, 0.1f, 0.15f, 1));
    } else if (!shown->rewarded) {
        const ScreenRect close = CloseButton(screen);
        text(close.min - Vec2(40 * s, 0), close.max, std::to_string(seconds), 16,
             Vec4(1, 1, 1, 0.7f));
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
