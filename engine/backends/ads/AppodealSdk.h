// The operations the game needs of the Appodeal SDK, its codes and its listener interfaces.
// Listener calls and the initialisation-finished event may arrive on any thread; the relays below
// hand them to the game's main thread. Calls into the SDK are made from the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hw {
class MainThreadQueue;
}

namespace hw::appodeal {

// Ad types (a mask).
inline constexpr int INTERSTITIAL = 1;
inline constexpr int BANNER = 2;
inline constexpr int REWARDED_VIDEO = 4;
inline constexpr int MREC = 8;
// Show styles.
inline constexpr int SHOW_INTERSTITIAL = 1;
inline constexpr int SHOW_BANNER_BOTTOM = 2;
inline constexpr int SHOW_REWARDED_VIDEO = 32;
// Positions of a banner view.
inline constexpr int BANNER_VIEW_BOTTOM = -1;
inline constexpr int BANNER_VIEW_HORIZONTAL_CENTER = -2;

struct SdkInitializedEventArgs {
    std::vector<std::string> errors;
};

class InterstitialAdListener {
  public:
    virtual ~InterstitialAdListener() = default;
    virtual void OnInterstitialLoaded(bool isPrecache) = 0;
    virtual void OnInterstitialFailedToLoad() = 0;
    virtual void OnInterstitialShowFailed() = 0;
    virtual void OnInterstitialShown() = 0;
    virtual void OnInterstitialClosed() = 0;
    virtual void OnInterstitialClicked() = 0;
    virtual void OnInterstitialExpired() = 0;
};

class RewardedVideoAdListener {
  public:
    virtual ~RewardedVideoAdListener() = default;
    virtual void OnRewardedVideoLoaded(bool isPrecache) = 0;
    virtual void OnRewardedVideoFailedToLoad() = 0;
    virtual void OnRewardedVideoShowFailed() = 0;
    virtual void OnRewardedVideoShown() = 0;
    virtual void OnRewardedVideoFinished(double amount, std::string name) = 0;
    virtual void OnRewardedVideoClosed(bool finished) = 0;
    virtual void OnRewardedVideoExpired() = 0;
    virtual void OnRewardedVideoClicked() = 0;
};

class AppodealSdk {
  public:
    using InitializationHandler =
        std::function<void(AppodealSdk* sender, const SdkInitializedEventArgs& e)>;
    virtual ~AppodealSdk() = default;
    // Adds a handler to the initialisation-finished event.
    virtual void SubscribeInitializationFinished(InitializationHandler handler) = 0;
    // Initialises with the application key and a mask of ad types, without a listener object.
    virtual void Initialize(const std::string& appKey, int adTypes) = 0;
    virtual void SetInterstitialCallbacks(std::shared_ptr<InterstitialAdListener> listener) = 0;
    virtual void SetRewardedVideoCallbacks(std::shared_ptr<RewardedVideoAdListener> listener) = 0;
    virtual void SetChildDirectedTreatment(bool value) = 0;
    // Whether the user agreed that adverts may be personalised (the network's consent).
    virtual void UpdateConsent(bool hasConsent) = 0;
    virtual bool IsLoaded(int adType) = 0;
    virtual bool CanShow(int adType, const std::string& placement) = 0;
    virtual void Cache(int adType) = 0;
    virtual void SetAutoCache(int adTypes, bool autoCache) = 0;
    virtual bool Show(int showStyle) = 0;
    virtual bool ShowBannerView(int yAxis, int xGravity, const std::string& placement) = 0;
    virtual void Hide(int adTypes) = 0;
};

// Listeners that post every call to the main thread and there pass it to the listener `target`
// returns (nothing once the listener is gone, and then the call is dropped).
class InterstitialRelay : public InterstitialAdListener {
  public:
    InterstitialRelay(MainThreadQueue& queue, std::function<InterstitialAdListener*()> target)
        : queue_(queue), target_(std::move(target)) {}
    void OnInterstitialLoaded(bool isPrecache) override;
    void OnInterstitialFailedToLoad() override;
    void OnInterstitialShowFailed() override;
    void OnInterstitialShown() override;
    void OnInterstitialClosed() override;
    void OnInterstitialClicked() override;
    void OnInterstitialExpired() override;

  private:
    void Relay(std::function<void(InterstitialAdListener&)> call);
    MainThreadQueue& queue_;
    std::function<InterstitialAdListener*()> target_;
};

class RewardedVideoRelay : public RewardedVideoAdListener {
  public:
    RewardedVideoRelay(MainThreadQueue& queue, std::function<RewardedVideoAdListener*()> target)
        : queue_(queue), target_(std::move(target)) {}
    void OnRewardedVideoLoaded(bool isPrecache) override;
    void OnRewardedVideoFailedToLoad() override;
    void OnRewardedVideoShowFailed() override;
    void OnRewardedVideoShown() override;
    void OnRewardedVideoFinished(double amount, std::string name) override;
    void OnRewardedVideoClosed(bool finished) override;
    void OnRewardedVideoExpired() override;
    void OnRewardedVideoClicked() override;

  private:
    void Relay(std::function<void(RewardedVideoAdListener&)> call);
    MainThreadQueue& queue_;
    std::function<RewardedVideoAdListener*()> target_;
};

}  // namespace hw::appodeal
