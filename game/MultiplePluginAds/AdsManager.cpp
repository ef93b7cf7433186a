/*
 * Runs the AdMob side of the game: one banner and at most one held ad for each of four full-screen
 * formats. The stored age picks a set of unit ids, and the first loads follow from that. The
 * full-screen formats share one path, Load, OnLoaded, RegisterHandlers, then OnClosed or
 * OnFailedToOpen, with the format passed along to choose the field, the unit id and the log texts.
 * Network callbacks go through OnMain, so the state here is touched from the main queue. A
 * caller's continuation waits in a field between showing an ad and its end.
 */
#include "MultiplePluginAds/AdsManager.h"

#include "MultiplePluginAds/AdManagerText.h"
#include "engine/backends/ads/AdNetworks.h"
#include "engine/core/Configuration.h"
#include "engine/core/World.h"

namespace {

using ads::BoolText;
using ads::NumberText;
using ads::RunAndClear;

using hw::admob::AdFormat;

// The log texts of one full-screen format, which let a single loader and a single set of event
// handlers serve all of them. The paid and rewardLine texts are patterns for Fill; the others are
// written as they are or have details appended.
struct FormatTexts {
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
};

// The tables are static, so the reference, and the pointers in it, stay valid in callbacks that
// run long after the load began.
const FormatTexts& Texts(AdFormat format) {
    static const FormatTexts interstitial{
        nullptr,
        "interstitial ad failed to load an ad with error : ",
        "Interstitial ad loaded with response : ",
        "Interstitial ad paid {0} {1}.",
        "Interstitial ad recorded an impression.",
        "Interstitial ad was clicked.",
        "Interstitial ad full screen content opened.",
        "Interstitial ad full screen content closed.",
        "Interstitial ad failed to open full screen content with error : ",
        nullptr};
    static const FormatTexts rewarded{
        "Loading the rewarded ad.",
        "Rewarded ad failed to load an ad with error : ",
        "Rewarded ad loaded with response : ",
        "Rewarded ad paid {0} {1}.",
        "Rewarded ad recorded an impression.",
        "Rewarded ad was clicked.",
        "Rewarded ad full screen content opened.",
        "Rewarded ad full screen content closed.",
        "Rewarded ad failed to open full screen content with error : ",
        "Rewarded ad rewarded the user. Type: {0}, amount: {1}."};
    static const FormatTexts rewardedInterstitial{
        "Loading the rewarded interstitial ad.",
        "rewarded interstitial ad failed to load an ad with error : ",
        "Rewarded interstitial ad loaded with response : ",
        "Rewarded interstitial ad paid {0} {1}.",
        "Rewarded interstitial ad recorded an impression.",
        "Rewarded interstitial ad was clicked.",
        "Rewarded interstitial ad full screen content opened.",
        "Rewarded interstitial ad full screen content closed.",
        "Rewarded interstitial ad failed to open full screen content with error : ",
        "Rewarded interstitial ad rewarded the user. Type: {0}, amount: {1}."};
    static const FormatTexts appOpen{"Loading the app open ad.",
                                     "app open ad failed to load an ad with error : ",
                                     "App open ad loaded with response : ",
                                     "App open ad paid {0} {1}.",
                                     "App open ad recorded an impression.",
                                     "App open ad was clicked.",
                                     "App open ad full screen content opened.",
                                     "App open ad full screen content closed.",
                                     "App open ad failed to open full screen content with error : ",
                                     nullptr};
    // There is no default label, so a compiler can warn when a new format is missing here; the
    // return after the switch covers a value outside the enum.
    switch (format) {
        case AdFormat::interstitial:
            return interstitial;
        case AdFormat::rewarded:
            return rewarded;
        case AdFormat::rewardedInterstitial:
            return rewardedInterstitial;
        case AdFormat::appOpen:
            return appOpen;
    }
    return interstitial;
}

// Fills "{0}" and "{1}" of a pattern.
std::string Fill(std::string pattern, const std::string& a, const std::string& b) {
    // Replaces the first occurrence of each mark, 3 being the length of a mark. "Interstitial ad
    // paid {0} {1}." with 5000 and USD becomes "Interstitial ad paid 5000 USD." A pattern without
    // a mark is left as it is.
    for (auto [mark, value] : {std::pair{"{0}", &a}, std::pair{"{1}", &b}})
        if (auto at = pattern.find(mark); at != std::string::npos) pattern.replace(at, 3, *value);
    return pattern;
}

}  // namespace

// Wraps a handler for the ad network so that it runs from the world's main queue with the manager
// as its first argument. The type_identity_t keeps A out of deduction: callers name the argument
// types, and a plain lambda then converts to the std::function.
template <class... A>
std::function<void(A...)> AdsManager::OnMain(
    std::type_identity_t<std::function<void(AdsManager&, A...)>> handler) {
    return hw::OnMainThread<A...>(
        GetWorld().MainQueue(),
        std::function<void(A...)>([self = Handle<AdsManager>(), handler](A... args) {
            // The network may answer after this component is gone. The handle is resolved when the
            // callback runs, and a late answer is dropped instead of reaching a dead object, which
            // is why handlers receive the manager and must not capture this.
            if (AdsManager* m = self.Get()) handler(*m, std::move(args)...);
        }));
}

void AdsManager::OnCreate() {
    const hw::SettingsFile& config = hw::Configuration::Of(GetWorld());
    // Pairs each field with its settings key, so a new id needs one more row here.
    // SetConfiguration copies from these fields, so they have to be filled before it runs.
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

void AdsManager::InitializeGoogleMobileAds() {
    // The status callback does nothing but log the adapters; no later step is started from it.
    Sdk().Initialize(OnMain<hw::admob::InitializationStatus>(
        [](AdsManager& m, hw::admob::InitializationStatus status) {
            for (const auto& [className, state] : status.adapters) {
                if (state == hw::admob::AdapterState::NotReady)
                    m.GetLog().Info("Adapter: " + className + " not ready.");
                else if (state == hw::admob::AdapterState::Ready)
                    m.GetLog().Info("Adapter: " + className + " is initialized.");
            }
        }));
    // Without a stored age there is no way to choose between the two sets of ids, so no ad is
    // requested here until one exists.
    if (GetStore().HasKey("UserAge")) SetConfiguration();
}

void AdsManager::SetConfiguration() {
    // The comparison is strict: with childAge at 13, a stored age of 13 takes the Below ids and 14
    // takes the Plus ids.
    const bool older = GetStore().GetInt("UserAge") > childAge;
    admobBannarUnitId = older ? bannarId18Plus : bannarId18Below;
    admobInterstitialadUnitId = older ? interstatialId18Plus : interstatialId18Below;
    admobRewardedAdUnitId = older ? rewardedId18Plus : rewardedId18Below;
    appOpemUnitId = older ? appopenAdId18Plus : appopenAdId18Below;
    // Must follow the assignments above, because each load reads its unit id at the moment of the
    // request.
    InatalizeAds();
}

void AdsManager::InatalizeAds() {
    // Consent goes first so that it is set before the first ad request leaves.
    SetMediationConsent();
    LoadAppOpenAd();
    AdmobCreateBannerView();
    AdmobLoadInterstitialAd();
    AdmobLoadRewardedAd();
}

void AdsManager::SetMediationConsent() {
    // Set without asking the player; a consent screen must decide these before any release.
    Sdk().SetMediationConsent("gdpr.consent", true);
    Sdk().SetMediationConsent("privacy.consent", true);
}

// --- banner ----------------------------------------------------------------------------------

void AdsManager::AdmobCreateBannerView() {
    GetLog().Info("Creating banner view");
    // The old view is destroyed before its pointer is overwritten, so two banners are never held
    // at once.
    if (admobBannarView) AdmobBannarDestroyAd();
    admobBannarView = Sdk().CreateBannerView(admobBannarUnitId, hw::admob::AdSize::Banner(),
                                             hw::admob::AdPosition::bottom);
    // Must come after admobBannarView is assigned: AdmobBannarLoadAd calls back into this method
    // when it finds no view.
    AdmobBannarLoadAd();
}

void AdsManager::AdmobBannarLoadAd() {
    if (!admobBannarView) AdmobCreateBannerView();
    admobBannarView->LoadAd(hw::admob::AdRequest{});
}

bool AdsManager::IsAdmobBannarAvailable() const {
    // Tells whether a banner view exists, not whether an ad has arrived in it.
    return admobBannarView != nullptr;
}

void AdsManager::AdmobBannarDestroyAd() {
    if (!admobBannarView) return;
    GetLog().Info("Destroying banner view.");
    admobBannarView->Destroy();
    // Emptying the pointer makes IsAdmobBannarAvailable false and lets the next load create a new
    // view.
    admobBannarView.reset();
}

// --- full-screen formats ---------------------------------------------------------------------

AdsManager::Ad& AdsManager::Held(AdFormat format) {
    // Gives back the field itself, not a copy, so that Load and OnLoaded can empty or replace the
    // held ad through it.
    switch (format) {
        case AdFormat::interstitial:
            return _interstitialAd;
        case AdFormat::rewarded:
            return _rewardedAd;
        case AdFormat::rewardedInterstitial:
            return _rewardedInterstitialAd;
        case AdFormat::appOpen:
            return appOpenAd;
    }
    return _interstitialAd;
}

const std::string& AdsManager::UnitId(AdFormat format) const {
    switch (format) {
        case AdFormat::interstitial:
            return admobInterstitialadUnitId;
        case AdFormat::rewarded:
            return admobRewardedAdUnitId;
        case AdFormat::rewardedInterstitial:
            return rewardedInterstitialAdUnitId;
        case AdFormat::appOpen:
            return appOpemUnitId;
    }
    return admobInterstitialadUnitId;
}

void AdsManager::Load(AdFormat format) {
    Ad& held = Held(format);
    // The old ad goes before the request, not when the new one arrives. Until OnLoaded stores a
    // replacement, the format counts as unavailable, and it stays so if the load fails.
    if (held) {
        held->Destroy();
        held.reset();
    }
    const FormatTexts& texts = Texts(format);
    if (texts.loadLine) GetLog().Info(texts.loadLine);
    hw::admob::AdRequest request;
    if (format == AdFormat::rewardedInterstitial) request.keywords = {"casual-game"};
    // The format is captured by value because the answer comes after this call has returned; it
    // tells OnLoaded which field and texts the ad belongs to.
    Sdk().Load(format, UnitId(format), request,
               OnMain<Ad, std::optional<hw::admob::AdError>>(
                   [format](AdsManager& m, Ad ad, std::optional<hw::admob::AdError> error) {
                       m.OnLoaded(format, std::move(ad), std::move(error));
                   }));
}

void AdsManager::OnLoaded(AdFormat format, Ad ad, std::optional<hw::admob::AdError> error) {
    const FormatTexts& texts = Texts(format);
    // A missing ad and a reported error both count as failure. The failure is logged and nothing
    // is requested again from here.
    if (!ad || error) {
        GetLog().Error(std::string(texts.loadFailure) + (error ? error->ToString() : ""));
        return;
    }
    GetLog().Info(texts.loaded + ad->ResponseInfo());
    // At most one ad per format: one that arrived for an earlier request goes.
    Ad& held = Held(format);
    // This happens when two loads overlap: both found the field empty or emptied it, the first
    // answer was stored, and the second now replaces it.
    if (held) held->Destroy();
    // A copy, not a move, since the same ad is still needed for registering its events below.
    held = ad;
    switch (format) {
        case AdFormat::interstitial:
            AdmobInterstitialRegisterEventHandlers(ad);
            break;
        case AdFormat::rewarded:
            AdmobRewardedRegisterEventHandlers(ad);
            break;
        case AdFormat::rewardedInterstitial:
            AdmobRegisterEventHandlers(ad);
            break;
        case AdFormat::appOpen:
            // Events are attached before the ad is shown, otherwise its opening or an early
            // failure could be missed. An app open ad is shown as soon as it arrives, while the
            // other formats wait for a call to their show method.
            RegisterEventHandlers(ad);
            ShowAppOpenAd();
            break;
    }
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

// Attaches the same set of events for any format. The callbacks capture the format and not the ad,
// so the ad does not hold a reference to itself through its own events. Most of them just log;
// closed and failedToOpen also move the manager on to its next step.
void AdsManager::RegisterHandlers(AdFormat format, const Ad& ad) {
    hw::admob::FullScreenEvents events;
    events.paid = OnMain<hw::admob::AdValue>([format](AdsManager& m, hw::admob::AdValue v) {
        m.GetLog().Info(Fill(Texts(format).paid, std::to_string(v.value), v.currencyCode));
    });
    events.impressionRecorded =
        OnMain<>([format](AdsManager& m) { m.GetLog().Info(Texts(format).impression); });
    events.clicked = OnMain<>([format](AdsManager& m) { m.GetLog().Info(Texts(format).clicked); });
    events.opened = OnMain<>([format](AdsManager& m) { m.GetLog().Info(Texts(format).opened); });
    events.closed = OnMain<>([format](AdsManager& m) {
        m.GetLog().Info(Texts(format).closed);
        m.OnClosed(format);
    });
    events.failedToOpen =
        OnMain<hw::admob::AdError>([format](AdsManager& m, hw::admob::AdError error) {
            m.GetLog().Error(Texts(format).failedToOpen + error.ToString());
            m.OnFailedToOpen(format, error);
        });
    ad->SetEvents(std::move(events));
}

void AdsManager::OnClosed(AdFormat format) {
    switch (format) {
        case AdFormat::interstitial:
            // The continuation runs before the reload, so the game resumes first and the ad that
            // was just shown is released by Load afterwards.
            RunAndClear(_onInterstitialClosed);
            AdmobLoadInterstitialAd();
            break;
        case AdFormat::rewarded:
            RunAndClear(_onRewardedClosed);
            AdmobLoadRewardedAd();
            break;
        case AdFormat::rewardedInterstitial:
            AdmobLoadRewardedInterstitialAd();
            break;
        // An app open ad is not loaded again after it closes: since OnLoaded shows it on arrival,
        // a reload here would bring up another one at once, and so on without end.
        case AdFormat::appOpen:
            break;
    }
}

void AdsManager::OnFailedToOpen(AdFormat format, const hw::admob::AdError&) {
    // Mirrors OnClosed with one difference: a rewarded ad's continuation is discarded without
    // being run. The reload also replaces the ad that would not open.
    switch (format) {
        case AdFormat::interstitial:
            // The game goes on without the advert rather than waiting for a close that never
            // comes.
            RunAndClear(_onInterstitialClosed);
            AdmobLoadInterstitialAd();
            break;
        case AdFormat::rewarded:
            // No reward without the advert; the player can ask again.
            _onRewardedClosed = nullptr;
            AdmobLoadRewardedAd();
            break;
        case AdFormat::rewardedInterstitial:
            AdmobLoadRewardedInterstitialAd();
            break;
        case AdFormat::appOpen:
            break;
    }
}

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

bool AdsManager::AdmobIsInterstitialAvailble() const {
    // Holding an ad is not enough: one that was already shown can still be in the field until its
    // reload, so the ad itself is asked as well.
    return _interstitialAd && _interstitialAd->CanShowAd();
}
bool AdsManager::AdmobIsRewardedVideoAvailble() const {
    return _rewardedAd && _rewardedAd->CanShowAd();
}
bool AdsManager::AdmobIsRewardedInterstitiralAvailable() const {
    return _rewardedInterstitialAd && _rewardedInterstitialAd->CanShowAd();
}

void AdsManager::AdmobShowInterstitialAd(std::function<void()> onClosed) {
    // Read once, so that the logged flag and the branch taken agree.
    const bool ready = AdmobIsInterstitialAvailble();
    GetLog().Info(std::string("show admob ") + BoolText(ready));
    if (ready) {
        GetLog().Info("Showing interstitial ad.");
        // Stored before Show, because OnClosed and OnFailedToOpen look for the continuation in
        // this field. Whichever of them comes first runs it and leaves the field empty.
        _onInterstitialClosed = std::move(onClosed);
        _interstitialAd->Show();
        return;
    }
    // With no ad to wait for, the continuation runs at once, inside this call, so a caller must be
    // ready for it to run before the method returns.
    if (onClosed) onClosed();
    GetLog().Error("Interstitial ad is not ready yet.");
}

void AdsManager::AdmobShowRewardedAd(std::function<void()> onClosed) {
    if (!AdmobIsRewardedVideoAvailble()) {
        if (onClosed) onClosed();
        return;
    }
    // As with the interstitial, the field has to be set before Show so that the closing event
    // finds it.
    _onRewardedClosed = std::move(onClosed);
    _rewardedAd->Show(OnMain<hw::admob::Reward>([](AdsManager& m, hw::admob::Reward reward) {
        // NumberText keeps whole amounts free of decimals: type coins and amount 1 give "Type:
        // coins, amount: 1."
        m.GetLog().Info(
            Fill(Texts(AdFormat::rewarded).rewardLine, reward.type, NumberText(reward.amount)));
    }));
}

void AdsManager::AdmobShowRewardedInterstitialAd() {
    // Takes no continuation, so when no ad is ready there is nobody to notify and the call simply
    // ends.
    if (!AdmobIsRewardedInterstitiralAvailable()) return;
    _rewardedInterstitialAd->Show(
        OnMain<hw::admob::Reward>([](AdsManager& m, hw::admob::Reward reward) {
            m.GetLog().Info(Fill(Texts(AdFormat::rewardedInterstitial).rewardLine, reward.type,
                                 NumberText(reward.amount)));
        }));
}

void AdsManager::ShowAppOpenAd() {
    // Besides the call from OnLoaded, this can be called at a time when nothing is held, hence the
    // null test before CanShowAd.
    if (appOpenAd && appOpenAd->CanShowAd()) {
        GetLog().Info("Showing app open ad.");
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
