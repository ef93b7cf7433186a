/*
 * Runs the AdMob banner and four full-screen formats for one component. OnCreate reads the unit
 * ids, SetConfiguration picks the set for the player's age, and InatalizeAds sends the consent and
 * starts the loads. The full-screen formats share one path, Load, OnLoaded, RegisterHandlers, then
 * OnClosed or OnFailedToOpen, and a table row per format supplies what differs. SDK callbacks go
 * through OnMain, so their handlers touch the manager on the main thread. Continuations given to a
 * show call wait in fields until the ad closes or fails to open.
 */
#include "MultiplePluginAds/AdsManager.h"

#include <utility>

#include "MultiplePluginAds/AdConsent.h"
#include "MultiplePluginAds/AdManagerText.h"
#include "MultiplePluginAds/AdPacing.h"
#include "engine/backends/ads/AdNetworks.h"
#include "engine/core/Configuration.h"
#include "engine/core/World.h"

namespace {

using ads::BoolText;
using ads::NumberText;
using ads::RunAndClear;

using hw::admob::AdFormat;

// Fills "{0}" and "{1}" of a pattern.
std::string Fill(std::string pattern, const std::string& a, const std::string& b) {
    // Each mark is replaced once, where it first stands, and 3 is its length; a pattern without
    // the mark is left as it is. "Rewarded ad paid {0} {1}." with 5000 and EUR gives "Rewarded ad
    // paid 5000 EUR."
    for (auto [mark, value] : {std::pair{"{0}", &a}, std::pair{"{1}", &b}})
        if (auto at = pattern.find(mark); at != std::string::npos) pattern.replace(at, 3, *value);
    return pattern;
}

}  // namespace

// What the manager does with each full-screen format: its log lines, the fields that hold its
// ad, its unit id and its pending continuation, and what a load, a close and a failed opening do.
struct AdsManager::FormatRow {
    AdFormat format;
    const char* loadLine;  // nullptr: none
    const char* loadFailure;
    const char* loaded;
    const char* paid;
    const char* impression;
    const char* clicked;
    const char* opened;
    const char* closed;
    const char* failedToOpen;
    const char* rewardLine;  // nullptr: none
    const char* keyword;     // the load request's targeting keyword; nullptr: none
    Ad AdsManager::*held;
    // Read at each load, so ids picked by SetConfiguration take effect from the next request.
    std::string AdsManager::*unitId;
    void (AdsManager::*registerHandlers)(const Ad&);
    void (AdsManager::*load)();
    bool showOnLoad;                             // shown as soon as it has loaded
    std::function<void()> AdsManager::*pending;  // run when the ad closes; nullptr: none
    // What runs when the ad fails to open; nullptr: nothing. An interstitial runs its
    // continuation (the pending one): the game goes on without the advert rather than waiting
    // for a close that never comes. A rewarded ad drops its continuation (no reward without the
    // advert) and runs the fallback it was shown with.
    std::function<void()> AdsManager::*onFailure;
    bool reloadAfterClose;  // a fresh ad is loaded after a close or a failed opening
};

// Looks the row up by the enum's numeric value, so the table must keep the enum's order; the
// returned reference stays valid, as the table is static.
const AdsManager::FormatRow& AdsManager::Row(AdFormat format) {
    static constexpr FormatRow kRows[] = {
        {AdFormat::interstitial,
         nullptr,
         "interstitial ad failed to load an ad with error : ",
         "Interstitial ad loaded with response : ",
         "Interstitial ad paid {0} {1}.",
         "Interstitial ad recorded an impression.",
         "Interstitial ad was clicked.",
         "Interstitial ad full screen content opened.",
         "Interstitial ad full screen content closed.",
         "Interstitial ad failed to open full screen content with error : ",
         nullptr,
         nullptr,
         &AdsManager::_interstitialAd,
         &AdsManager::admobInterstitialadUnitId,
         &AdsManager::AdmobInterstitialRegisterEventHandlers,
         &AdsManager::AdmobLoadInterstitialAd,
         false,
         &AdsManager::_onInterstitialClosed,
         &AdsManager::_onInterstitialClosed,
         true},
        {AdFormat::rewarded,
         "Loading the rewarded ad.",
         "Rewarded ad failed to load an ad with error : ",
         "Rewarded ad loaded with response : ",
         "Rewarded ad paid {0} {1}.",
         "Rewarded ad recorded an impression.",
         "Rewarded ad was clicked.",
         "Rewarded ad full screen content opened.",
         "Rewarded ad full screen content closed.",
         "Rewarded ad failed to open full screen content with error : ",
         "Rewarded ad rewarded the user. Type: {0}, amount: {1}.",
         nullptr,
         &AdsManager::_rewardedAd,
         &AdsManager::admobRewardedAdUnitId,
         &AdsManager::AdmobRewardedRegisterEventHandlers,
         &AdsManager::AdmobLoadRewardedAd,
         false,
         &AdsManager::_onRewardedClosed,
         &AdsManager::_onRewardedFailedToOpen,
         true},
        {AdFormat::rewardedInterstitial,
         "Loading the rewarded interstitial ad.",
         "rewarded interstitial ad failed to load an ad with error : ",
         "Rewarded interstitial ad loaded with response : ",
         "Rewarded interstitial ad paid {0} {1}.",
         "Rewarded interstitial ad recorded an impression.",
         "Rewarded interstitial ad was clicked.",
         "Rewarded interstitial ad full screen content opened.",
         "Rewarded interstitial ad full screen content closed.",
         "Rewarded interstitial ad failed to open full screen content with error : ",
         "Rewarded interstitial ad rewarded the user. Type: {0}, amount: {1}.",
         "casual-game",
         &AdsManager::_rewardedInterstitialAd,
         &AdsManager::rewardedInterstitialAdUnitId,
         &AdsManager::AdmobRegisterEventHandlers,
         &AdsManager::AdmobLoadRewardedInterstitialAd,
         false,
         nullptr,
         nullptr,
         true},
        {AdFormat::appOpen,
         "Loading the app open ad.",
         "app open ad failed to load an ad with error : ",
         "App open ad loaded with response : ",
         "App open ad paid {0} {1}.",
         "App open ad recorded an impression.",
         "App open ad was clicked.",
         "App open ad full screen content opened.",
         "App open ad full screen content closed.",
         "App open ad failed to open full screen content with error : ",
         nullptr,
         nullptr,
         &AdsManager::appOpenAd,
         &AdsManager::appOpemUnitId,
         &AdsManager::RegisterEventHandlers,
         &AdsManager::LoadAppOpenAd,
         true,
         nullptr,
         nullptr,
         false},
    };
    // The rows follow the formats' order.
    static_assert([] {
        // Compares each row's format with its index at compile time, so a misplaced row stops the
        // build instead of sending one format's ads to another's fields.
        for (size_t i = 0; i < std::size(kRows); ++i)
            if (kRows[i].format != static_cast<AdFormat>(i)) return false;
        return std::size(kRows) == static_cast<size_t>(AdFormat::appOpen) + 1;
    }());
    return kRows[static_cast<size_t>(format)];
}

// Wraps a handler so that it runs from the world's main queue with the manager passed in. The
// type_identity_t keeps the handler out of template deduction: callers name the argument types and
// can pass a plain lambda.
template <class... A>
std::function<void(A...)> AdsManager::OnMain(
    std::type_identity_t<std::function<void(AdsManager&, A...)>> handler) {
    return hw::OnMainThread<A...>(
        GetWorld().MainQueue(),
        std::function<void(A...)>([self = Handle<AdsManager>(), handler](A... args) {
            // The handle is resolved when the event runs, not when it is registered; if the
            // manager is gone by then, the event is dropped. Capturing `this` instead could leave
            // a dangling pointer.
            if (AdsManager* m = self.Get()) handler(*m, std::move(args)...);
        }));
}

// Copies the ten ids into fields. This has to happen before SetConfiguration, which picks from
// those fields.
void AdsManager::OnCreate() {
    const hw::SettingsFile& config = hw::Configuration::Of(GetWorld());
    const std::pair<std::string AdsManager::*, const char*> ids[] = {
        {&AdsManager::bannarId18Plus, "bannarId18Plus"},
        {&AdsManager::interstatialId18Plus, "interstatialId18Plus"},
        {&AdsManager::rewardedId18Plus, "rewardedId18Plus"},
        {&AdsManager::rewardedInterstatialId18Plus, "rewardedInterstatialId18Plus"},
        {&AdsManager::appopenAdId18Plus, "appopenAdId18Plus"},
        {&AdsManager::bannarId18Below, "bannarId18Below"},
        {&AdsManager::interstatialId18Below, "interstatialId18Below"},
        {&AdsManager::rewardedId18Below, "rewardedId18Below"},
        {&AdsManager::rewardedInterstatialId18Below, "rewardedInterstatialId18Below"},
        {&AdsManager::appopenAdId18Below, "appopenAdId18Below"},
    };
    for (const auto& [field, key] : ids) this->*field = config.Get(key);
}

hw::admob::AdMobSdk& AdsManager::Sdk() const {
    return hw::AdNetworks::Of(GetWorld()).AdMob();
}

// Without a stored age no unit ids are chosen and no ad is requested here; SetConfiguration then
// has to be called once the age is known.
void AdsManager::InitializeGoogleMobileAds() {
    Sdk().Initialize(OnMain<hw::admob::InitializationStatus>(
        [](AdsManager& m, hw::admob::InitializationStatus status) {
            for (const auto& [className, state] : status.adapters) {
                if (state == hw::admob::AdapterState::NotReady)
                    m.GetLog().Info("Adapter: " + className + " not ready.");
                else if (state == hw::admob::AdapterState::Ready)
                    m.GetLog().Info("Adapter: " + className + " is initialized.");
            }
        }));
    if (GetStore().HasKey("UserAge")) SetConfiguration();
}

// Expects a stored age. The comparison is strict: with a childAge of 12, an age of 12 takes the
// Below ids and 13 the 18Plus ids. Calling it again starts the loads anew, and the banner,
// interstitial and rewarded ad held until then are destroyed on the way.
void AdsManager::SetConfiguration() {
    const bool older = GetStore().GetInt("UserAge") > childAge;
    admobBannarUnitId = older ? bannarId18Plus : bannarId18Below;
    admobInterstitialadUnitId = older ? interstatialId18Plus : interstatialId18Below;
    admobRewardedAdUnitId = older ? rewardedId18Plus : rewardedId18Below;
    appOpemUnitId = older ? appopenAdId18Plus : appopenAdId18Below;
    InatalizeAds();
}

// The consent goes to the SDK before the first request, so that the loads below are made under it.
void AdsManager::InatalizeAds() {
    SetMediationConsent();
    // No app-open advert is loaded that could not be shown.
    if (AdPacing::Of(GetWorld()).MayShowAppOpen()) LoadAppOpenAd();
    AdmobCreateBannerView();
    AdmobLoadInterstitialAd();
    AdmobLoadRewardedAd();
}

// Both consent keys get the same flag, worked out afresh from the store on each call, so a new
// answer must be stored before this runs.
void AdsManager::SetMediationConsent() {
    // Personalised only for an adult who said yes; unanswered, nothing personalised is asked for.
    const bool personalised = AdConsent::Personalised(GetStore(), childAge);
    GetLog().Info(std::string("Mediation consent: ") + BoolText(personalised));
    Sdk().SetMediationConsent("gdpr.consent", personalised);
    Sdk().SetMediationConsent("privacy.consent", personalised);
}

// Sends the consent only; the banner and ads already loaded stay as they are.
void AdsManager::UpdateConsent() {
    SetMediationConsent();
}

// --- banner ----------------------------------------------------------------------------------

void AdsManager::AdmobCreateBannerView() {
    GetLog().Info("Creating banner view");
    if (admobBannarView) AdmobBannarDestroyAd();
    admobBannarView = Sdk().CreateBannerView(admobBannarUnitId, hw::admob::AdSize::Banner(),
                                             hw::admob::AdPosition::bottom);
    AdmobBannarLoadAd();
}

void AdsManager::AdmobBannarLoadAd() {
    if (!admobBannarView) AdmobCreateBannerView();
    admobBannarView->LoadAd(hw::admob::AdRequest{});
}

// Tells that a view exists, not that its advert has loaded.
bool AdsManager::IsAdmobBannarAvailable() const {
    return admobBannarView != nullptr;
}

void AdsManager::AdmobBannarDestroyAd() {
    if (!admobBannarView) return;
    GetLog().Info("Destroying banner view.");
    admobBannarView->Destroy();
    admobBannarView.reset();
}

// --- full-screen formats ---------------------------------------------------------------------

void AdsManager::Load(AdFormat format) {
    const FormatRow& row = Row(format);
    Ad& held = this->*row.held;
    // The held ad goes before the request, so the format has nothing to show until OnLoaded stores
    // the new one, and stays without an ad if the load fails.
    if (held) {
        held->Destroy();
        held.reset();
    }
    if (row.loadLine) GetLog().Info(row.loadLine);
    hw::admob::AdRequest request;
    if (row.keyword) request.keywords = {row.keyword};
    Sdk().Load(format, this->*row.unitId, request,
               OnMain<Ad, std::optional<hw::admob::AdError>>(
                   [format](AdsManager& m, Ad ad, std::optional<hw::admob::AdError> error) {
                       m.OnLoaded(format, std::move(ad), std::move(error));
                   }));
}

void AdsManager::OnLoaded(AdFormat format, Ad ad, std::optional<hw::admob::AdError> error) {
    const FormatRow& row = Row(format);
    // A missing ad and an error both count as failure. It is logged and nothing is retried here;
    // the format waits for the next call of its load method.
    if (!ad || error) {
        GetLog().Error(std::string(row.loadFailure) + (error ? error->ToString() : ""));
        return;
    }
    GetLog().Info(row.loaded + ad->ResponseInfo());
    // At most one ad per format: one that arrived for an earlier request goes.
    Ad& held = this->*row.held;
    if (held) held->Destroy();
    // Stored before the ad is shown, because ShowAppOpenAd shows what the field holds, not `ad`.
    held = ad;
    (this->*row.registerHandlers)(ad);
    // Only the appOpen row sets showOnLoad, so the fixed call fits; the handlers are in place by
    // now and its events are not missed.
    if (row.showOnLoad) ShowAppOpenAd();
}

void AdsManager::AdmobInterstitialRegisterEventHandlers(const Ad& interstitialAd) {
    RegisterHandlers(AdFormat::interstitial, interstitialAd);
}
void AdsManager::AdmobRewardedRegisterEventHandlers(const Ad& ad) {
    RegisterHandlers(AdFormat::rewarded, ad);
}
void AdsManager::AdmobRegisterEventHandlers(const Ad& ad) {
    RegisterHandlers(AdFormat::rewardedInterstitial, ad);
}
void AdsManager::RegisterEventHandlers(const Ad& ad) {
    RegisterHandlers(AdFormat::appOpen, ad);
}

// The handlers capture the format, not the ad, and fetch their texts from the row when they run;
// the ad therefore does not hold itself alive through its own events.
void AdsManager::RegisterHandlers(AdFormat format, const Ad& ad) {
    hw::admob::FullScreenEvents events;
    events.paid = OnMain<hw::admob::AdValue>([format](AdsManager& m, hw::admob::AdValue v) {
        m.GetLog().Info(Fill(Row(format).paid, std::to_string(v.value), v.currencyCode));
    });
    events.impressionRecorded =
        OnMain<>([format](AdsManager& m) { m.GetLog().Info(Row(format).impression); });
    events.clicked = OnMain<>([format](AdsManager& m) { m.GetLog().Info(Row(format).clicked); });
    events.opened = OnMain<>([format](AdsManager& m) { m.GetLog().Info(Row(format).opened); });
    events.closed = OnMain<>([format](AdsManager& m) {
        m.GetLog().Info(Row(format).closed);
        m.OnClosed(format);
    });
    events.failedToOpen =
        OnMain<hw::admob::AdError>([format](AdsManager& m, hw::admob::AdError error) {
            m.GetLog().Error(Row(format).failedToOpen + error.ToString());
            m.OnFailedToOpen(format, error);
        });
    ad->SetEvents(std::move(events));
}

void AdsManager::OnClosed(AdFormat format) {
    const FormatRow& row = Row(format);
    // For a rewarded ad the unused fallback is dropped here, before the continuation runs. For an
    // interstitial both row entries name the same field, and the inequality keeps the continuation
    // from being cleared before it can run.
    if (row.onFailure && row.onFailure != row.pending) this->*row.onFailure = nullptr;
    if (row.pending) RunAndClear(this->*row.pending);
    if (row.reloadAfterClose) (this->*row.load)();
}

void AdsManager::OnFailedToOpen(AdFormat format, const hw::admob::AdError&) {
    const FormatRow& row = Row(format);
    std::function<void()> run;
    // Taken out of the field first, because for an interstitial the next line clears that same
    // field. The fields are empty before `run` is called, so a continuation that shows another ad
    // can store new ones without losing them.
    if (row.onFailure) run = std::exchange(this->*row.onFailure, nullptr);
    // For a rewarded ad this drops the closing continuation, so only the fallback runs.
    if (row.pending) this->*row.pending = nullptr;
    if (run) run();
    if (row.reloadAfterClose) (this->*row.load)();
}

// Parameterless forms of Load, for the table's `load` pointers and for callers.
void AdsManager::AdmobLoadInterstitialAd() {
    Load(AdFormat::interstitial);
}
void AdsManager::AdmobLoadRewardedAd() {
    Load(AdFormat::rewarded);
}
void AdsManager::AdmobLoadRewardedInterstitialAd() {
    Load(AdFormat::rewardedInterstitial);
}
void AdsManager::LoadAppOpenAd() {
    Load(AdFormat::appOpen);
}

// A held ad may no longer be showable, so both the pointer and the ad itself are asked.
bool AdsManager::AdmobIsInterstitialAvailble() const {
    return _interstitialAd && _interstitialAd->CanShowAd();
}
bool AdsManager::AdmobIsRewardedVideoAvailble() const {
    return _rewardedAd && _rewardedAd->CanShowAd();
}
bool AdsManager::AdmobIsRewardedInterstitiralAvailable() const {
    return _rewardedInterstitialAd && _rewardedInterstitialAd->CanShowAd();
}

void AdsManager::AdmobShowInterstitialAd(std::function<void()> onClosed) {
    const bool ready = AdmobIsInterstitialAvailble();
    GetLog().Info(std::string("show admob ") + BoolText(ready));
    if (ready) {
        GetLog().Info("Showing interstitial ad.");
        // Stored before Show, so that the closed or failed handler finds it.
        _onInterstitialClosed = std::move(onClosed);
        _interstitialAd->Show();
        return;
    }
    // No ad will close, so the continuation runs at once and the caller is not left waiting; an
    // empty one is skipped.
    if (onClosed) onClosed();
    GetLog().Error("Interstitial ad is not ready yet.");
}

void AdsManager::AdmobShowRewardedAd(std::function<void()> onClosed,
                                     std::function<void()> onFailedToOpen) {
    if (!AdmobIsRewardedVideoAvailble()) {
        if (onClosed) onClosed();
        return;
    }
    _onRewardedClosed = std::move(onClosed);
    _onRewardedFailedToOpen = std::move(onFailedToOpen);
    _rewardedAd->Show(OnMain<hw::admob::Reward>([](AdsManager& m, hw::admob::Reward reward) {
        m.GetLog().Info(
            Fill(Row(AdFormat::rewarded).rewardLine, reward.type, NumberText(reward.amount)));
    }));
}

// Takes no continuation, which is why this format's row has none; without a showable ad the call
// does nothing.
void AdsManager::AdmobShowRewardedInterstitialAd() {
    if (!AdmobIsRewardedInterstitiralAvailable()) return;
    _rewardedInterstitialAd->Show(
        OnMain<hw::admob::Reward>([](AdsManager& m, hw::admob::Reward reward) {
            m.GetLog().Info(Fill(Row(AdFormat::rewardedInterstitial).rewardLine, reward.type,
                                 NumberText(reward.amount)));
        }));
}

void AdsManager::ShowAppOpenAd() {
    AdPacing& pacing = AdPacing::Of(GetWorld());
    // Checked again here, since the limit may have been reached while the ad was loading. The
    // refused ad stays held.
    if (!pacing.MayShowAppOpen()) {
        GetLog().Info("App open ad not shown: enough were shown since the game started.");
        return;
    }
    if (appOpenAd && appOpenAd->CanShowAd()) {
        GetLog().Info("Showing app open ad.");
        // Counted before Show, so an opening that fails also uses up one of the allowed showings:
        // with a limit of 1, no second ad follows in this run.
        pacing.AppOpenShown();
        appOpenAd->Show();
        return;
    }
    GetLog().Error("App open ad is not ready yet.");
}

void AdsManager::Describe(hw::TypeBuilder<AdsManager>& t) {
    // The unit ids are configuration, not scene data: they are not listed here.
    t.Name("AdsManager").Field("childAge", &AdsManager::childAge);
}

HW_REGISTER_COMPONENT(AdsManager);
