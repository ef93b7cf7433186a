#include "MultiplePluginAds/AdPacing.h"

#include <charconv>
#include <string>

#include "engine/core/Configuration.h"
#include "engine/core/World.h"

namespace {
// A whole number of the configuration, or `fallback` when the key is absent (a configuration set
// by a test); the file itself is checked when it is read.
int Whole(const hw::SettingsFile& settings, std::string_view key, int fallback) {
    const std::string text = settings.Get(key);
    int value = fallback;
    if (!text.empty()) std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}
}  // namespace

AdPacing& AdPacing::Of(hw::World& world) {
    AdPacing& pacing = world.Service<AdPacing>();
    if (!pacing.read_) {
        pacing.read_ = true;
        pacing.world_ = &world;
        const hw::SettingsFile& config = hw::Configuration::Of(world);
        pacing.appOpenAdsPerStart_ = Whole(config, "appOpenAdsPerStart", 1);
        pacing.interstitialGap_ = hw::ToMicros(Whole(config, "interstitialMinSeconds", 60));
    }
    return pacing;
}

hw::Micros AdPacing::Now() const {
    return clock_ ? clock_() : world_->Time().RealNow();
}

bool AdPacing::MayShowAppOpen() const {
    return !firstStart_ && appOpenShown_ < appOpenAdsPerStart_;
}

bool AdPacing::MayShowInterstitial() const {
    return !interstitialShown_ || Now() - lastInterstitial_ >= interstitialGap_;
}

void AdPacing::InterstitialShown() {
    interstitialShown_ = true;
    lastInterstitial_ = Now();
}
