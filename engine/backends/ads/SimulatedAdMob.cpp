// The simulated AdMob SDK: loads of full-screen ads that complete after their latency (or fail
// with no fill or a bad unit id), ads that open, pay, reward and close as their settings say,
// and banner views.
#include "engine/backends/ads/AdSimulationImpl.h"
#include "engine/core/Configuration.h"

namespace hw {

namespace {

// Gives the key under which a format's settings are stored and its loads and shows are recorded,
// so these strings must match the names the settings constructor registers. The return after the
// switch covers a value outside the enumerators.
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

// One loaded ad, good for one successful show. It derives from enable_shared_from_this so that the
// callbacks queued by Show can hold the ad until its last event, even when the caller drops its
// own pointer at once.
class SimulatedFullScreenAd : public admob::FullScreenAd,
                              public std::enable_shared_from_this<SimulatedFullScreenAd> {
  public:
    SimulatedFullScreenAd(AdSimulation::Impl& sim, admob::AdFormat format)
        : sim_(sim), format_(format) {}
    admob::AdFormat Format() const override { return format_; }
    // The showable setting is read afresh on each call, while shown_ and destroyed_ stay set once
    // they are true.
    bool CanShowAd() const override {
        return !shown_ && !destroyed_ && sim_.settings.Format(FormatKey(format_)).showable;
    }
    void Show(std::function<void(admob::Reward)> onReward) override;
    // Bars later shows but cancels nothing: events of a show already under way are still
    // delivered.
    void Destroy() override { destroyed_ = true; }
    std::string ResponseInfo() const override { return "{ \"adapter\": \"SimulatedAdapter\" }"; }
    void SetEvents(admob::FullScreenEvents events) override { events_ = std::move(events); }

  private:
    // Delivers one handler, read when the event is due.
    template <class F, class... A>
    void Deliver(F admob::FullScreenEvents::*handler, A... args) {
        // The handler is copied out before Emit, so a later SetEvents does not change a call
        // already handed over. An event without a handler is skipped.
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
    // A copy, since the reward and close callbacks below use these values after Show has returned.
    const SimulatedFormat f = sim_.settings.Format(key);
    sim_.record.shows.push_back(key);
    auto self = shared_from_this();
    // A show also fails while another full-screen ad is up. The attempt is already in record.shows
    // by then, but shown_ stays false, so an ad refused for that reason can be tried again later.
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
    // The first callback pays the reward, the second schedules the close. A rewarded format with
    // rewardEarned off still closes but pays nothing, which is how a user leaving early is played
    // out.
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
        // The delayed step holds a weak pointer to this token instead of the view itself, so a
        // view destroyed before the latency has passed does not turn the banner on.
        std::weak_ptr<bool> alive = alive_;
        AdSimulation::Impl& sim = sim_;
        // Settled when the load is requested, so a settings change during the latency does not
        // alter the result.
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
        // Destroy resets alive_, so a view destroyed earlier does nothing here. Without the test,
        // its late destruction could switch off a banner that a newer view has since put up.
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
        // The status was built at the call, so adapterReady counts as it stood then and not as it
        // stands after the latency.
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
        // The outcome is fixed at the request, and a bad unit id is reported ahead of a missing
        // fill. The completion then gets either an ad and no error, or a null ad and an error.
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

}  // namespace

// The result keeps a reference to sim, as do the ads and views it creates, so sim must outlive
// them all.
std::unique_ptr<admob::AdMobSdk> MakeSimulatedAdMob(AdSimulation::Impl& sim) {
    return std::make_unique<SimulatedAdMob>(sim);
}

}  // namespace hw
