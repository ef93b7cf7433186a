// Serves the AdMob network for the ads facade: initialises the SDK, picks the ad unit ids of the
// player's audience from the stored age (above childAge the older audience's, else the child
// audience's), sets the mediated network's consent flags, keeps a bottom banner and one loaded ad
// of each full-screen format, shows an app-open ad as soon as one has loaded, and runs the
// facade's continuation when an interstitial or rewarded ad is over. Every load, show and ad
// event is logged. The SDK's completions and ad events are taken to the main thread before they
// touch the manager.
//
// An interstitial that fails to open runs its pending continuation (the game goes on without
// it); a rewarded ad that fails to open drops its pending continuation without granting the
// reward and runs the fallback it was shown with instead (the facade's no-advert branch), so a
// rewarded request still ends in exactly one continuation. The unit ids come from the game's
// configuration.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/backends/ads/AdMobSdk.h"
#include "engine/core/Component.h"

class AdsManager : public hw::Component {
  public:
    std::string bannarId18Plus;
    std::string interstatialId18Plus;
    std::string rewardedId18Plus;
    std::string rewardedInterstatialId18Plus;
    std::string appopenAdId18Plus;
    std::string bannarId18Below;
    std::string interstatialId18Below;
    std::string rewardedId18Below;
    std::string rewardedInterstatialId18Below;
    std::string appopenAdId18Below;
    int childAge = 0;

    void OnCreate() override;

    void InitializeGoogleMobileAds();
    void SetConfiguration();
    void AdmobCreateBannerView();
    void AdmobBannarLoadAd();
    bool IsAdmobBannarAvailable() const;
    void AdmobBannarDestroyAd();
    void AdmobLoadInterstitialAd();
    void AdmobShowInterstitialAd(std::function<void()> onClosed);
    bool AdmobIsInterstitialAvailble() const;
    void AdmobLoadRewardedAd();
    // onFailedToOpen runs instead of onClosed when the ad fails to open; either may be empty.
    void AdmobShowRewardedAd(std::function<void()> onClosed,
                             std::function<void()> onFailedToOpen = nullptr);
    bool AdmobIsRewardedVideoAvailble() const;
    void AdmobLoadRewardedInterstitialAd();
    bool AdmobIsRewardedInterstitiralAvailable() const;
    void LoadAppOpenAd();
    void ShowAppOpenAd();
    // Sets the mediated network's consent flags from the stored answer (AdConsent.h).
    void UpdateConsent();

    static void Describe(hw::TypeBuilder<AdsManager>& t);

  private:
    using Ad = std::shared_ptr<hw::admob::FullScreenAd>;

    void InatalizeAds();
    void SetMediationConsent();
    void AdmobInterstitialRegisterEventHandlers(const Ad& interstitialAd);
    void AdmobRewardedRegisterEventHandlers(const Ad& ad);
    void AdmobShowRewardedInterstitialAd();
    void AdmobRegisterEventHandlers(const Ad& ad);
    void RegisterEventHandlers(const Ad& ad);

    struct FormatRow;
    static const FormatRow& Row(hw::admob::AdFormat format);

    hw::admob::AdMobSdk& Sdk() const;
    void Load(hw::admob::AdFormat format);
    void OnLoaded(hw::admob::AdFormat format, Ad ad, std::optional<hw::admob::AdError> error);
    void RegisterHandlers(hw::admob::AdFormat format, const Ad& ad);
    void OnClosed(hw::admob::AdFormat format);
    void OnFailedToOpen(hw::admob::AdFormat format, const hw::admob::AdError& error);
    // Wraps a handler of this manager so that the SDK may call it from any thread: it runs on
    // the main thread, and not at all once the manager is gone.
    template <class... A>
    std::function<void(A...)> OnMain(
        std::type_identity_t<std::function<void(AdsManager&, A...)>> handler);

    std::string admobBannarUnitId;
    std::string admobInterstitialadUnitId;
    std::string admobRewardedAdUnitId;
    std::string rewardedInterstitialAdUnitId;
    std::string appOpemUnitId;
    std::shared_ptr<hw::admob::BannerView> admobBannarView;
    Ad _interstitialAd;
    Ad _rewardedAd;
    Ad _rewardedInterstitialAd;
    Ad appOpenAd;
    std::function<void()> _onInterstitialClosed;
    std::function<void()> _onRewardedClosed;
    std::function<void()> _onRewardedFailedToOpen;
};
