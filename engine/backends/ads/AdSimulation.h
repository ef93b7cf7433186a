// Simulated ad network SDKs: they behave, for the game, like the real AdMob and Appodeal SDKs
// (loads that complete after a latency, full-screen ads that open, pay, reward and close, banners)
// and are steered by settings (docs/ads.md) to produce the faults real networks produce: no fill,
// failed shows, close events missing, doubled or late, callbacks from a worker thread.
//
// The simulation runs on the world's real time (the frames' unscaled durations, so a headless run
// is deterministic) as a pump of the main-thread queue: at each drain the events now due are
// delivered, by the SDK's worker thread (waited for, so the order and the frame stay fixed) or on
// the main thread, into the callbacks the game gave; the game's relays post them to the queue,
// which runs them in the same drain. While a full-screen ad is up game time is held and the
// pointer goes to the ad, not to the game. Ads are drawn on the world's screen overlay.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends/ads/AdNetworks.h"
#include "engine/core/SettingsFile.h"

namespace hw {

class World;

struct SimulatedFormat {
    enum class Close { once, missing, doubled, late };
    bool fill = true;        // a load brings an ad (else it fails with "No fill.")
    double latency = 0.1;    // seconds from a load request to its completion
    bool showable = true;    // the loaded ad can be shown (AdMob CanShowAd, Appodeal CanShow)
    bool showFails = false;  // a show fails to open instead of showing
    double duration = 3;     // seconds on screen: it closes by itself then, or (interactive)
                             // offers its close button from then on (interstitials: from 3 s)
    Close close = Close::once;
    double lateBy = 2;         // seconds a late close arrives after the ad left the screen
    bool rewardEarned = true;  // rewarded formats: the reward is reported before the close
    double rewardAmount = 1;
};

struct AdSimulationSettings {
    enum class Delivery { worker, main };
    Delivery delivery = Delivery::worker;  // the thread that delivers callbacks and events
    double initLatency = 0.1;              // seconds until initialisation reports
    bool adapterReady = true;              // AdMob's mediation adapter reports ready
    bool interactive = false;  // full-screen ads wait for the player's close (the window)
    // "admob.interstitial", "appodeal.rewarded", ...: every format has an entry.
    std::map<std::string, SimulatedFormat> formats;

    AdSimulationSettings();
    SimulatedFormat& Format(const std::string& key) { return formats.at(key); }
    // Reads the settings of a file (docs/ads.md); unknown keys and bad values are errors.
    static std::optional<AdSimulationSettings> FromFile(const SettingsFile& file,
                                                        std::string& error);
};

// What the simulation has been asked and shows, for tests and the window.
struct AdSimulationRecord {
    int admobInitializations = 0;
    int appodealInitializations = 0;
    std::string appodealKey;
    int appodealTypes = 0;
    std::map<std::string, bool> consent;  // AdMob's flags for the mediated network
    std::optional<bool> appodealConsent;
    std::optional<bool> childDirected;
    std::vector<std::string> loads;  // "admob.interstitial <unit id>", "appodeal.banner"
    int bannerLoadRequests = 0;      // AdMob BannerView::LoadAd calls
    std::vector<std::string> shows;  // "admob.interstitial", ... in order, failed ones too
    int appodealAutoCache = 0;       // the mask with automatic caching on
};

class AdSimulation : public AdNetworks {
  public:
    // Installs a simulation with these settings as the world's ad networks.
    static AdSimulation& Install(World& world, const AdSimulationSettings& settings);
    ~AdSimulation() override;

    admob::AdMobSdk& AdMob() override;
    appodeal::AppodealSdk& Appodeal() override;

    const AdSimulationRecord& Record() const;
    // The settings in force; a change applies to what is asked from then on.
    AdSimulationSettings& Settings();
    // The full-screen ad on screen ("admob.interstitial", ...), or "".
    std::string Showing() const;
    // Whether a banner is on screen, and whose ("admob", "appodeal").
    std::vector<std::string> Banners() const;
    // The player closes the full-screen ad (as the window's close button does).
    void CloseShown();

    struct Impl;

  private:
    explicit AdSimulation(World& world, const AdSimulationSettings& settings);
    std::unique_ptr<Impl> impl_;
};

}  // namespace hw
