// The ad network SDKs of a world. On a phone these are the real SDKs; on this machine the world
// has simulated ones (AdSimulation.h), installed by the program from its --ads settings, or with
// the default settings on first use.
#pragma once

#include "engine/backends/ads/AdMobSdk.h"
#include "engine/backends/ads/AppodealSdk.h"

namespace hw {

class World;

class AdNetworks {
  public:
    virtual ~AdNetworks() = default;
    // The world's networks (the default simulation when none was installed).
    static AdNetworks& Of(World& world);
    virtual admob::AdMobSdk& AdMob() = 0;
    virtual appodeal::AppodealSdk& Appodeal() = 0;
};

}  // namespace hw
