/*
 * Every request follows one pattern: ask the SDK whether an ad of the type is loaded, show it if
 * so, otherwise start caching for a later request. Start-up runs from SetConfiguration through
 * InitializeAds to OnInitializationFinished, which schedules LoadAllAds. An interstitial's
 * continuation waits in a member until the listener half of the class hears that the ad closed or
 * failed to show.
 */
#include "MultiplePluginAds/AppodealManager.h"

#include "MultiplePluginAds/AdConsent.h"
#include "MultiplePluginAds/AdManagerText.h"
#include "engine/backends/ads/AdNetworks.h"
#include "engine/core/Configuration.h"
#include "engine/core/World.h"

namespace ad = hw::appodeal;

using ads::BoolText;
using ads::NumberText;
using ads::RunAndClear;

void AppodealManager::OnCreate() {
    APP_KEY = hw::Configuration::Of(GetWorld()).Get("APP_KEY");
}

ad::AppodealSdk& AppodealManager::Sdk() const {
    return hw::AdNetworks::Of(GetWorld()).Appodeal();
}

// The relay is given a lookup through a handle, not a pointer to the manager, because the SDK
// shares ownership of the relay and may keep it longer than the manager lives.
std::shared_ptr<ad::InterstitialAdListener> AppodealManager::InterstitialRelay() {
    return std::make_shared<ad::InterstitialRelay>(
        GetWorld().MainQueue(),
        [self = Handle<AppodealManager>()]() -> ad::InterstitialAdListener* { return self.Get(); });
}

std::shared_ptr<ad::RewardedVideoAdListener> AppodealManager::RewardedRelay() {
    return std::make_shared<ad::RewardedVideoRelay>(
        GetWorld().MainQueue(),
        [self = Handle<AppodealManager>()]() -> ad::RewardedVideoAdListener* {
            return self.Get();
        });
}

// Without a stored age the network is not started at all, so the age has to be stored before this
// call, as Age::Confirm does.
void AppodealManager::SetConfiguration() {
    if (GetStore().HasKey("UserAge")) InitializeAds();
}

void AppodealManager::UpdateConsent() {
    const bool personalised = AdConsent::Personalised(GetStore(), childAge);
    GetLog().Info(std::string("User consent: ") + BoolText(personalised));
    Sdk().UpdateConsent(personalised);
}

void AppodealManager::InitializeAds() {
    // The consent goes first: the network asks for nothing before it knows it.
    UpdateConsent();
    // Subscribed before Initialize so that a quick completion is not missed. The arguments are
    // copied into the posted task because it runs after the event has returned, and the handle is
    // tested only inside that task, since the manager may be destroyed while the task waits in the
    // queue.
    Sdk().SubscribeInitializationFinished(
        [&queue = GetWorld().MainQueue(), self = Handle<AppodealManager>()](
            ad::AppodealSdk* sender, const ad::SdkInitializedEventArgs& e) {
            queue.Post([self, sender, e] {
                if (self) self->OnInitializationFinished(sender, e);
            });
        });
    Sdk().Initialize(APP_KEY, ad::INTERSTITIAL | ad::BANNER | ad::REWARDED_VIDEO);
    Sdk().SetRewardedVideoCallbacks(RewardedRelay());
    Sdk().SetInterstitialCallbacks(InterstitialRelay());
}

void AppodealManager::OnInitializationFinished(ad::AppodealSdk*,
                                               const ad::SdkInitializedEventArgs&) {
    // The limit itself counts as a child: with childAge 13, a stored 13 gives true and 14 gives
    // false. The facade must have set childAge by now.
    Sdk().SetChildDirectedTreatment(GetStore().GetInt("UserAge") <= childAge);
    Sdk().SetRewardedVideoCallbacks(RewardedRelay());
    // The string has to match the name under which Describe registers the method.
    Invoke("LoadAllAds", 1);
}

void AppodealManager::LoadAllAds() {
    GetLog().Error("loading Start");
    // A type that already has an ad is passed over; its automatic caching is switched on when its
    // Show method finds nothing loaded.
    for (int type : {ad::BANNER, ad::REWARDED_VIDEO, ad::INTERSTITIAL})
        if (!Sdk().IsLoaded(type)) Sdk().SetAutoCache(type, true);
    GetLog().Error("loading end");
}

// The answer is the state before the cache request, so a miss returns false now and a later call
// may return true. Asking is therefore not free of effects: each miss sends the SDK a request.
bool AppodealManager::Available(int adType) {
    const bool loaded = Sdk().IsLoaded(adType);
    if (!loaded) Sdk().Cache(adType);
    return loaded;
}

bool AppodealManager::IsInterstitialAvailable() {
    return Available(ad::INTERSTITIAL);
}
bool AppodealManager::IsRewardedVideoAvailable() {
    return Available(ad::REWARDED_VIDEO);
}
bool AppodealManager::IsRewardedVideoShowable() {
    // The order matters: with nothing loaded, the first half has already asked for a video and
    // CanShow is skipped. A loaded video that may not be shown now gives false without a new cache
    // request.
    return IsRewardedVideoAvailable() && Sdk().CanShow(ad::REWARDED_VIDEO, "default");
}
bool AppodealManager::IsBannerAvailable() {
    return Available(ad::BANNER);
}
bool AppodealManager::IsMRECAvailable() {
    return Available(ad::MREC);
}

void AppodealManager::ShowBanner() {
    if (Sdk().IsLoaded(ad::BANNER)) {
        Sdk().Show(ad::SHOW_BANNER_BOTTOM);
        GetLog().Error("banner show");
        return;
    }
    // This call puts up nothing; the banner appears when ShowBanner is called again after one has
    // loaded.
    Sdk().SetAutoCache(ad::BANNER, true);
    GetLog().Error("load banner");
}

void AppodealManager::HideBanner() {
    Sdk().Hide(ad::BANNER);
}

void AppodealManager::ShowMREC() {
    if (Sdk().IsLoaded(ad::MREC))
        Sdk().ShowBannerView(ad::BANNER_VIEW_BOTTOM, ad::BANNER_VIEW_HORIZONTAL_CENTER, "default");
    else
        Sdk().Cache(ad::MREC);
}

void AppodealManager::ShowInterstitial(std::function<void()> onClosed) {
    if (Sdk().IsLoaded(ad::INTERSTITIAL)) {
        // Stored before Show, so that a listener call finds it however soon it comes.
        _onInterstitialClosed = std::move(onClosed);
        Sdk().Show(ad::SHOW_INTERSTITIAL);
        GetLog().Error("interstatial Show");
        return;
    }
    Sdk().SetAutoCache(ad::INTERSTITIAL, true);
    GetLog().Error("interstatial load");
    // With no ad to wait for, the game goes on at once. The test is needed because calling an
    // empty std::function throws.
    if (onClosed) onClosed();
}

void AppodealManager::ShowRewardedVideo(std::function<void()> onRewardedComplete) {
    // CanShow is asked here as well because the facade, with Appodeal alone, checks only that a
    // video is loaded. When either test fails, onRewardedComplete is dropped without running and
    // the player sees the notice instead.
    if (Sdk().IsLoaded(ad::REWARDED_VIDEO) && Sdk().CanShow(ad::REWARDED_VIDEO, "default")) {
        // The reward is granted before the video plays, whatever the player then does.
        onRewardedCompleteCallback = std::move(onRewardedComplete);
        RunAndClear(onRewardedCompleteCallback);
        Sdk().Show(ad::SHOW_REWARDED_VIDEO);
        GetLog().Error("rewarded show");
        return;
    }
    StartRoutine(NoVideoAvailable());
    Sdk().SetAutoCache(ad::REWARDED_VIDEO, true);
    GetLog().Error("rewarded load");
}

// The wait starts together with the growing tween: the notice grows for 0.5 s, stays at full size
// until 3 s, and is switched off at about 3.5 s. noVideoAvailableText has to be set.
hw::Routine AppodealManager::NoVideoAvailable() {
    hw::GameObject& notice = noVideoAvailableText->Object();
    // The reference must not be used after the wait, as the notice may be destroyed meanwhile; the
    // handle can be tested, and the routine ends if it is empty.
    const hw::ObjectRef shown = notice.Handle();
    Tweens().Scale(notice, 1, 0.5).OnStart([shown] {
        if (shown) shown->SetActive(true);
    });
    co_await hw::WaitSeconds{3};
    if (!shown) co_return;
    Tweens().Scale(*shown, 0, 0.5).OnComplete([shown] {
        if (shown) shown->SetActive(false);
    });
}

// --- listener --------------------------------------------------------------------------------

void AppodealManager::OnRewardedVideoLoaded(bool isPrecache) {
    GetLog().Info(std::string("Rewarded video loaded. Precache: ") + BoolText(isPrecache));
}
void AppodealManager::OnRewardedVideoFailedToLoad() {
    GetLog().Warning("Rewarded video failed to load.");
}
void AppodealManager::OnRewardedVideoShowFailed() {
    GetLog().Warning("Rewarded video show failed.");
}
void AppodealManager::OnRewardedVideoShown() {
    GetLog().Info("Rewarded video shown.");
}
void AppodealManager::OnRewardedVideoFinished(double amount, std::string name) {
    GetLog().Info("Rewarded video finished: amount=" + NumberText(amount) + ", name=" + name);
    if (amount > 0) RunAndClear(onRewardedCompleteCallback);
}
void AppodealManager::OnRewardedVideoClosed(bool finished) {
    GetLog().Info(std::string("Rewarded video closed. Finished: ") + BoolText(finished));
}
void AppodealManager::OnRewardedVideoExpired() {
    GetLog().Warning("Rewarded video expired.");
}
void AppodealManager::OnRewardedVideoClicked() {
    GetLog().Info("Rewarded video clicked.");
}

void AppodealManager::OnInterstitialLoaded(bool) {
    GetLog().Info("Interstitial loaded.");
}
void AppodealManager::OnInterstitialFailedToLoad() {
    GetLog().Info("Interstitial failed to load.");
}
void AppodealManager::OnInterstitialShowFailed() {
    GetLog().Info("Interstitial show failed.");
    // A failed show brings the same continuation as a closed ad, otherwise the game would stay
    // waiting for it.
    RunAndClear(_onInterstitialClosed);
}
void AppodealManager::OnInterstitialShown() {
    GetLog().Info("Interstitial shown.");
}
void AppodealManager::OnInterstitialClosed() {
    GetLog().Info("Interstitial closed.");
    RunAndClear(_onInterstitialClosed);
}
void AppodealManager::OnInterstitialClicked() {
    GetLog().Info("Interstitial clicked.");
}
void AppodealManager::OnInterstitialExpired() {
    GetLog().Info("Interstitial expired.");
}

void AppodealManager::Describe(hw::TypeBuilder<AppodealManager>& t) {
    // APP_KEY is configuration, not scene data: it is not listed here.
    t.Name("AppodealManager")
        .Field("noVideoAvailableText", &AppodealManager::noVideoAvailableText)
        .Field("childAge", &AppodealManager::childAge)
        .Method("LoadAllAds", &AppodealManager::LoadAllAds);
}

HW_REGISTER_COMPONENT(AppodealManager);
