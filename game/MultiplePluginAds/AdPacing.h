// How often the adverts the player did not ask for may come, for one run of the game: an app-open
// advert at most `appOpenAdsPerStart` times (config/game.cfg, 1 by default) and never in the run
// that asked the player's age (the player has just arrived), and an interstitial only when
// `interstitialMinSeconds` (60 by default) have passed since the last one was shown, so a player
// who restarts a level three times in a row sees one. The facade and the AdMob manager ask it;
// it keeps time on the world's real time (the frames' unscaled durations) unless a test sets a
// clock of its own.
#pragma once

#include <functional>

#include "engine/core/GameTime.h"

namespace hw {
class World;
}

class AdPacing {
  public:
    // The world's pacing, its limits read from the game's configuration on first use.
    static AdPacing& Of(hw::World& world);

    // The clock the limits are kept by; nullptr: the world's real time.
    void SetClock(std::function<hw::Micros()> now) { clock_ = std::move(now); }
    // Told once, by the first ads facade to wake: whether this run began with an age stored
    // (else the age screen is about to ask, and no app-open advert comes in this run).
    void BeginRun(bool ageStored) { firstStart_ = !ageStored; }

    bool MayShowAppOpen() const;
    void AppOpenShown() { ++appOpenShown_; }
    bool MayShowInterstitial() const;
    void InterstitialShown();

  private:
    hw::Micros Now() const;

    hw::World* world_ = nullptr;
    std::function<hw::Micros()> clock_;
    bool read_ = false;
    int appOpenAdsPerStart_ = 1;
    hw::Micros interstitialGap_ = hw::ToMicros(60);
    bool firstStart_ = false;
    int appOpenShown_ = 0;
    bool interstitialShown_ = false;
    hw::Micros lastInterstitial_ = 0;
};
