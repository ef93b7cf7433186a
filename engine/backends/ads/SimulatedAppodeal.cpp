// The simulated Appodeal SDK: initialisation by ad type, caches that fill after their latency,
// automatic caching, shows of interstitials and rewarded videos reported to the listeners, the
// bottom banner and the medium rectangle.
#include "engine/backends/ads/AdSimulationImpl.h"

namespace hw {

namespace {

// Keeps the state of each ad type as bits in three masks: initialized_, loaded_ and loading_.
// Cache moves a type from loading to loaded, Show uses up a full-screen ad, and the record's
// auto-cache mask decides whether a new load follows by itself.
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
            // Types are added to those of earlier calls. The handler list is read here, so a
            // handler subscribed during the latency is still called.
            initialized_ |= adTypes;
            for (const auto& h : onInitialized_)
                sim.Emit([h, self = this] { h(self, appodeal::SdkInitializedEventArgs{}); });
            // Automatic caching may have been switched on before initialisation, when Cache
            // returned without doing anything. This starts those loads now that the types are
            // marked as initialised.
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
    void UpdateConsent(bool hasConsent) override { sim_.record.appodealConsent = hasConsent; }
    bool IsLoaded(int adType) override { return (loaded_ & adType) != 0; }
    // A placement other than "default" is refused even when an ad is loaded.
    bool CanShow(int adType, const std::string& placement) override {
        return IsLoaded(adType) && placement == "default" && Settings(adType).showable;
    }
    void Cache(int adType) override {
        // Leaves at most one load under way per type, and none for a type that is not initialised
        // or already holds an ad. Such calls return before anything is recorded, so record.loads
        // counts real loads.
        if (!(initialized_ & adType) || (loaded_ & adType) || (loading_ & adType)) return;
        loading_ |= adType;
        const SimulatedFormat& f = Settings(adType);
        sim_.record.loads.push_back(Key(adType));
        const bool fills = f.fill;
        sim_.After(f.latency, [this, adType, fills] {
            // Cleared whether or not the load fills, so that a failed type can be cached again. A
            // failure does not start another load from here.
            loading_ &= ~adType;
            if (fills) loaded_ |= adType;
            // The listener is picked when the load ends, not when it was asked for, and the copied
            // pointer keeps it alive until the call is made. Banners and medium rectangles change
            // loaded_ without any listener call.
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
    // adTypes is a mask: 5 stands for INTERSTITIAL (1) and REWARDED_VIDEO (4), and caches both.
    // Switching off stops later automatic loads but leaves loaded ads and running loads alone.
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
        // The rectangle stays loaded after this, unlike a full-screen ad, so it can be shown again
        // after Hide without another load.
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
        // The bit must be cleared first, because Cache returns at once for a type that is still
        // marked as loaded.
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

// Returns false when nothing was started: an unknown style or no loaded ad. True means that the
// outcome of a full-screen show will reach the listener, and that may be a failure.
bool SimulatedAppodeal::Show(int showStyle) {
    if (showStyle == appodeal::SHOW_BANNER_BOTTOM) {
        if (!IsLoaded(appodeal::BANNER)) return false;
        sim_.appodealBanner = true;
        return true;
    }
    // Show styles and ad types are numbered apart: a rewarded video is style 32 but type 4, so the
    // style has to be translated before the masks are tested.
    const bool rewarded = showStyle == appodeal::SHOW_REWARDED_VIDEO;
    const int type = rewarded ? appodeal::REWARDED_VIDEO : appodeal::INTERSTITIAL;
    if (!rewarded && showStyle != appodeal::SHOW_INTERSTITIAL) return false;
    if (!IsLoaded(type)) return false;
    const std::string key = Key(type);
    const SimulatedFormat f = Settings(type);
    sim_.record.shows.push_back(key);
    // Comes before the failure test, so a failed show costs the ad too and may start the next
    // automatic load.
    UseUp(type);
    // The listeners are fixed here for the whole show: one set later gets no events of this ad.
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
    // Shared by the reward and close callbacks, which run at different times after Show has
    // returned. It tells the close whether the reward was earned.
    auto finished = std::make_shared<bool>(false);
    sim_.ShowFullScreen(
        key, rewarded,
        [&sim, f, rewarded, rl, finished] {
            // With rewardEarned off, finished stays false and the listener gets
            // OnRewardedVideoClosed(false) without a call to OnRewardedVideoFinished.
            if (!rewarded || !f.rewardEarned) return;
            *finished = true;
            if (rl)
                sim.Emit([rl, amount = f.rewardAmount] {
                    rl->OnRewardedVideoFinished(amount, "coins");
                });
        },
        [&sim, f, rewarded, il, rl, finished] {
            sim.ScheduleClose(f, [&sim, rewarded, il, rl, finished] {
                // Read when the close is due, not when it is scheduled, and passed on by value.
                const bool done = *finished;
                if (rewarded && rl) sim.Emit([rl, done] { rl->OnRewardedVideoClosed(done); });
                if (!rewarded && il) sim.Emit([il] { il->OnInterstitialClosed(); });
            });
        });
    return true;
}

}  // namespace

// The SDK object keeps a reference to sim, so sim must outlive it.
std::unique_ptr<appodeal::AppodealSdk> MakeSimulatedAppodeal(AdSimulation::Impl& sim) {
    return std::make_unique<SimulatedAppodeal>(sim);
}

}  // namespace hw
