/*
 * Carries ad events from whichever thread the SDK calls on over to the main-thread queue, for
 * interstitials and rewarded videos. Each event method wraps its arguments in a small closure and
 * hands it to its class's Relay, which posts it. When the queue runs the post, the current
 * listener is looked up and called. The relays keep no record of past events, so order and repeats
 * are left to the queue and the listener.
 */
#include "engine/backends/ads/AppodealSdk.h"
#include "engine/core/MainThreadQueue.h"

namespace hw::appodeal {

void InterstitialRelay::Relay(std::function<void(InterstitialAdListener&)> call) {
    // The post holds its own copies of the target and the call, not the relay, because it runs
    // after this method may have returned.
    queue_.Post([target = target_, call = std::move(call)] {
        // The listener is looked up here rather than at posting, so a null one at this point drops
        // the event silently.
        if (InterstitialAdListener* listener = target()) call(*listener);
    });
}
void InterstitialRelay::OnInterstitialLoaded(bool isPrecache) {
    Relay([isPrecache](InterstitialAdListener& l) { l.OnInterstitialLoaded(isPrecache); });
}
void InterstitialRelay::OnInterstitialFailedToLoad() {
    Relay([](InterstitialAdListener& l) { l.OnInterstitialFailedToLoad(); });
}
void InterstitialRelay::OnInterstitialShowFailed() {
    Relay([](InterstitialAdListener& l) { l.OnInterstitialShowFailed(); });
}
void InterstitialRelay::OnInterstitialShown() {
    Relay([](InterstitialAdListener& l) { l.OnInterstitialShown(); });
}
// A close reported twice is posted twice, since nothing here filters repeats.
void InterstitialRelay::OnInterstitialClosed() {
    Relay([](InterstitialAdListener& l) { l.OnInterstitialClosed(); });
}
void InterstitialRelay::OnInterstitialClicked() {
    Relay([](InterstitialAdListener& l) { l.OnInterstitialClicked(); });
}
void InterstitialRelay::OnInterstitialExpired() {
    Relay([](InterstitialAdListener& l) { l.OnInterstitialExpired(); });
}

void RewardedVideoRelay::Relay(std::function<void(RewardedVideoAdListener&)> call) {
    queue_.Post([target = target_, call = std::move(call)] {
        if (RewardedVideoAdListener* listener = target()) call(*listener);
    });
}
void RewardedVideoRelay::OnRewardedVideoLoaded(bool isPrecache) {
    Relay([isPrecache](RewardedVideoAdListener& l) { l.OnRewardedVideoLoaded(isPrecache); });
}
void RewardedVideoRelay::OnRewardedVideoFailedToLoad() {
    Relay([](RewardedVideoAdListener& l) { l.OnRewardedVideoFailedToLoad(); });
}
void RewardedVideoRelay::OnRewardedVideoShowFailed() {
    Relay([](RewardedVideoAdListener& l) { l.OnRewardedVideoShowFailed(); });
}
void RewardedVideoRelay::OnRewardedVideoShown() {
    Relay([](RewardedVideoAdListener& l) { l.OnRewardedVideoShown(); });
}
// The closure owns the name, so the text outlives the SDK's call.
void RewardedVideoRelay::OnRewardedVideoFinished(double amount, std::string name) {
    Relay([amount, name = std::move(name)](RewardedVideoAdListener& l) {
        l.OnRewardedVideoFinished(amount, name);
    });
}
// The flag is passed on as given, not worked out from an earlier finished event.
void RewardedVideoRelay::OnRewardedVideoClosed(bool finished) {
    Relay([finished](RewardedVideoAdListener& l) { l.OnRewardedVideoClosed(finished); });
}
void RewardedVideoRelay::OnRewardedVideoExpired() {
    Relay([](RewardedVideoAdListener& l) { l.OnRewardedVideoExpired(); });
}
void RewardedVideoRelay::OnRewardedVideoClicked() {
    Relay([](RewardedVideoAdListener& l) { l.OnRewardedVideoClicked(); });
}

}  // namespace hw::appodeal
