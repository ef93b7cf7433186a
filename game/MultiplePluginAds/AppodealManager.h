// Serves the Appodeal network for the ads facade: initialises the SDK with the game's application
// key for interstitials, banners and rewarded videos, sets child-directed treatment from the
// stored age, switches on automatic caching a second after the SDK reports, puts up the bottom
// banner, shows interstitials and rewarded videos, runs the facade's continuations, and shows a
// short no-video notice when a rewarded video cannot be shown. The manager is the SDK's
// interstitial and rewarded-video listener; the SDK's calls reach it on the main thread through
// relays. The reward is granted just before the video is shown.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/backends/ads/AppodealSdk.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

class AppodealManager : public hw::Component,
                        public hw::appodeal::InterstitialAdListener,
                        public hw::appodeal::RewardedVideoAdListener {
  public:
    std::string APP_KEY;  // from the game's configuration
    hw::Ref<hw::Text> noVideoAvailableText;
    int childAge = 0;

    void OnCreate() override;

    void SetConfiguration();
    // Passes the stored answer about personalised adverts to the network (AdConsent.h).
    void UpdateConsent();
    void ShowInterstitial(std::function<void()> onClosed);
    void ShowRewardedVideo(std::function<void()> onRewardedComplete);
    hw::Routine NoVideoAvailable();
    void HideBanner();
    void ShowBanner();
    void ShowMREC();
    bool IsInterstitialAvailable();
    bool IsRewardedVideoAvailable();
    // Whether a rewarded video is loaded and may be shown at the placement "default" now; asks
    // the network to cache one when none is loaded, as IsRewardedVideoAvailable does.
    bool IsRewardedVideoShowable();
    bool IsBannerAvailable();
    bool IsMRECAvailable();

    // Rewarded-video listener.
    void OnRewardedVideoLoaded(bool isPrecache) override;
    void OnRewardedVideoFailedToLoad() override;
    void OnRewardedVideoShowFailed() override;
    void OnRewardedVideoShown() override;
    void OnRewardedVideoFinished(double amount, std::string name) override;
    void OnRewardedVideoClosed(bool finished) override;
    void OnRewardedVideoExpired() override;
    void OnRewardedVideoClicked() override;
    // Interstitial listener.
    void OnInterstitialLoaded(bool isPrecache) override;
    void OnInterstitialFailedToLoad() override;
    void OnInterstitialShowFailed() override;
    void OnInterstitialShown() override;
    void OnInterstitialClosed() override;
    void OnInterstitialClicked() override;
    void OnInterstitialExpired() override;

    static void Describe(hw::TypeBuilder<AppodealManager>& t);

  private:
    void InitializeAds();
    void OnInitializationFinished(hw::appodeal::AppodealSdk* sender,
                                  const hw::appodeal::SdkInitializedEventArgs& e);
    void LoadAllAds();

    hw::appodeal::AppodealSdk& Sdk() const;
    // Asks whether an ad of the type is loaded, and has one cached when not.
    bool Available(int adType);
    // The relays that hand the SDK's listener calls to this manager on the main thread.
    std::shared_ptr<hw::appodeal::InterstitialAdListener> InterstitialRelay();
    std::shared_ptr<hw::appodeal::RewardedVideoAdListener> RewardedRelay();

    std::function<void()> onRewardedCompleteCallback;
    std::function<void()> _onInterstitialClosed;
};
