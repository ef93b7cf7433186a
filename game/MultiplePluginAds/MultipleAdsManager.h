// The one place through which the game asks for advertisements. The first facade created becomes
// the shared Instance and survives scene loads; a later one stays an ordinary object of its scene
// (requests keep going to the first). At creation every facade activates the managers its
// switches enable and hands them its childAge. Callers hand it continuations: for an
// interstitial the action that continues the game, for a rewarded request the reward action and
// the fallback for when no advert can be offered; exactly one of them runs, at once or when the
// advert is over. With both networks switched on, a request goes to the first network that has
// an advert ready (Appodeal, then AdMob), else takes the no-advert branch; a rewarded video is
// ready only when it can be shown now. A rewarded advert that fails to open runs the fallback.
// With both on, the banner is the first network's that has one loaded, and only that one is up.
// Interstitials keep a minimum interval, and app-open adverts come at most once in a run of the
// game and never in the run that asked the age (AdPacing.h).
#pragma once

#include <functional>

#include "engine/core/ClassInstance.h"
#include "engine/core/Component.h"

class AdsManager;
class AppodealManager;

class MultipleAdsManager : public hw::Component {
  public:
    // The class-wide instance: the world's first facade, to which every request goes.
    static hw::ClassInstance<MultipleAdsManager>& Instance(hw::World& world) {
        return hw::ClassInstance<MultipleAdsManager>::Of(world);
    }

    hw::Ref<AppodealManager> appodealManager;
    hw::Ref<AdsManager> adsManager;

    void OnCreate() override;

    // Starts the enabled networks and puts up the banner (under the child rule).
    void AdsInitialization();
    // Puts up the banner on the enabled networks (under the child rule).
    void BannerAds();
    void InterstitialAds(std::function<void()> callBack);
    void RewardedAds(std::function<void()> callBack, std::function<void()> secondCallback);

    // Whether the stored age is above childAge: the player is asked whether adverts may be
    // personalised (AdConsent.h).
    bool IsAdult() const;
    // Hands the stored answer about personalised adverts to the enabled networks.
    void ConsentChanged();

    static void Describe(hw::TypeBuilder<MultipleAdsManager>& t);

  private:
    // For a child (no stored age, or one up to childAge) with disableAdsOnChild set.
    bool ChildRuleStops() const;

    bool appodealAdActivate = false;
    bool admobAdActivate = false;
    bool disableAdsOnChild = false;
    int childAge = 13;
};
