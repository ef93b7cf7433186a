// The one place through which the game asks for advertisements. The first facade created becomes
// the shared Instance and survives scene loads; a later one stays an ordinary object of its scene.
// Callers hand it continuations: for a rewarded request, the reward action and the fallback for
// when no advert can be offered. No ad network is part of the game yet, so every rewarded request
// runs its fallback at once.
#pragma once

#include <functional>

#include "engine/core/Component.h"

class MultipleAdsManager : public hw::Component {
  public:
    static hw::Ref<MultipleAdsManager> Instance;

    void OnCreate() override;

    void RewardedAds(std::function<void()> callBack, std::function<void()> secondCallback);

    static void Describe(hw::TypeBuilder<MultipleAdsManager>& t);
};
