#include "MultiplePluginAds/MultipleAdsManager.h"

#include "engine/core/World.h"

hw::Ref<MultipleAdsManager> MultipleAdsManager::Instance;

void MultipleAdsManager::OnCreate() {
    if (Instance) return;
    Instance = Handle<MultipleAdsManager>();
    GetWorld().KeepAcrossLoads(Object());
}

void MultipleAdsManager::RewardedAds(std::function<void()> /*callBack*/,
                                     std::function<void()> secondCallback) {
    // With no network to show a rewarded advert, the fallback runs now.
    secondCallback();
}

void MultipleAdsManager::Describe(hw::TypeBuilder<MultipleAdsManager>& t) {
    t.Name("MultipleAdsManager");
}

HW_REGISTER_COMPONENT(MultipleAdsManager);
