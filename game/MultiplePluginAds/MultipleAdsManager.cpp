#include "MultiplePluginAds/MultipleAdsManager.h"

#include "MultiplePluginAds/AdPacing.h"
#include "MultiplePluginAds/AdsManager.h"
#include "MultiplePluginAds/AppodealManager.h"
#include "engine/core/World.h"

void MultipleAdsManager::OnCreate() {
    if (Instance(GetWorld()).Claim(*this, hw::LaterInstance::staysInItsScene))
        AdPacing::Of(GetWorld()).BeginRun(GetStore().HasKey("UserAge"));
    if (appodealAdActivate) {
        appodealManager->Object().SetActive(true);
        appodealManager->childAge = childAge;
    }
    if (admobAdActivate) {
        adsManager->Object().SetActive(true);
        adsManager->childAge = childAge;
    }
}

bool MultipleAdsManager::ChildRuleStops() const {
    if (!disableAdsOnChild) return false;
    const hw::Store& store = GetStore();
    // A missing age counts as a child. With childAge 13, a stored 13 stops the ads and 14 lets
    // them through.
    return !store.HasKey("UserAge") || store.GetInt("UserAge") <= childAge;
}

bool MultipleAdsManager::IsAdult() const {
    const hw::Store& store = GetStore();
    return store.HasKey("UserAge") && store.GetInt("UserAge") > childAge;
}

void MultipleAdsManager::ConsentChanged() {
    if (admobAdActivate) adsManager->UpdateConsent();
    if (appodealAdActivate) appodealManager->UpdateConsent();
}

void MultipleAdsManager::AdsInitialization() {
    if (ChildRuleStops()) return;
    if (admobAdActivate) adsManager->InitializeGoogleMobileAds();
    if (appodealAdActivate) appodealManager->SetConfiguration();
    // Comes after both networks were started, because a banner needs a running SDK. BannerAds
    // tests the child rule again since it can also be called by itself.
    BannerAds();
}

void MultipleAdsManager::BannerAds() {
    if (ChildRuleStops()) return;
    if (appodealAdActivate && admobAdActivate) {
        // One banner at a time, by the order of the full-screen adverts: Appodeal's when it has
        // one loaded (asking caches one when it has none), else AdMob's.
        if (appodealManager->IsBannerAvailable()) {
            adsManager->AdmobBannarDestroyAd();
            appodealManager->ShowBanner();
        } else {
            appodealManager->HideBanner();
            adsManager->AdmobBannarLoadAd();
        }
        return;
    }
    if (appodealAdActivate) appodealManager->ShowBanner();
    if (admobAdActivate) adsManager->AdmobBannarLoadAd();
}

void MultipleAdsManager::InterstitialAds(std::function<void()> callBack) {
    // One request, one advert at most, one run of the continuation; none within the minimum
    // interval after the last one.
    AdPacing& pacing = AdPacing::Of(GetWorld());
    if (!pacing.MayShowInterstitial()) {
        callBack();
        return;
    }
    if (appodealAdActivate && appodealManager->IsInterstitialAvailable()) {
        pacing.InterstitialShown();
        appodealManager->ShowInterstitial(std::move(callBack));
        return;
    }
    if (admobAdActivate && adsManager->AdmobIsInterstitialAvailble()) {
        pacing.InterstitialShown();
        adsManager->AdmobShowInterstitialAd(std::move(callBack));
        return;
    }
    callBack();
}

void MultipleAdsManager::RewardedAds(std::function<void()> callBack,
                                     std::function<void()> secondCallback) {
    // Alone, Appodeal takes the request with any loaded video and shows its no-video notice for
    // one it cannot show. With AdMob on too, a network takes it only with a video it can show
    // now: asked in this same call, just before the show, so a network that takes the request
    // does not fail to show at once, and the request goes on to AdMob, or to the fallback, where
    // Appodeal's show would have failed.
    const auto appodealReady = [this] {
        return admobAdActivate ? appodealManager->IsRewardedVideoShowable()
                               : appodealManager->IsRewardedVideoAvailable();
    };
    if (appodealAdActivate && appodealReady()) {
        appodealManager->ShowRewardedVideo(std::move(callBack));
        return;
    }
    if (admobAdActivate && adsManager->AdmobIsRewardedVideoAvailble()) {
        adsManager->AdmobShowRewardedAd(std::move(callBack), std::move(secondCallback));
        return;
    }
    secondCallback();
}

void MultipleAdsManager::Describe(hw::TypeBuilder<MultipleAdsManager>& t) {
    // The age screen reaches the shared facade when it is created: the facade comes first.
    t.Name("MultipleAdsManager")
        .CreationOrder(-1)
        .Field("appodealAdActivate", &MultipleAdsManager::appodealAdActivate)
        .Field("admobAdActivate", &MultipleAdsManager::admobAdActivate)
        .Field("disableAdsOnChild", &MultipleAdsManager::disableAdsOnChild)
        .Field("childAge", &MultipleAdsManager::childAge)
        .Field("appodealManager", &MultipleAdsManager::appodealManager)
        .Field("adsManager", &MultipleAdsManager::adsManager)
        .Method("AdsInitialization", &MultipleAdsManager::AdsInitialization)
        .Method("BannerAds", &MultipleAdsManager::BannerAds);
}

HW_REGISTER_COMPONENT(MultipleAdsManager);
