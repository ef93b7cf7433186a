// The operations the game needs of the AdMob SDK with its mediation adapter for a second network.
// Completions and ad events may arrive on any thread; wrap them with OnMainThread
// (engine/core/MainThreadQueue.h) to have them run on the game's main thread. Calls into the SDK
// are made from the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hw::admob {

enum class AdapterState { NotReady, Ready };

// The initialisation report: each mediation adapter's class name and its state.
struct InitializationStatus {
    std::map<std::string, AdapterState> adapters;
};

struct AdError {
    std::string message;
    const std::string& ToString() const { return message; }
};

struct AdRequest {
    std::vector<std::string> keywords;  // targeting keywords; empty for a plain request
};

struct Reward {
    std::string type;
    double amount = 0;
};

struct AdValue {
    int64_t value = 0;  // in micros of the currency
    std::string currencyCode;
};

enum class AdFormat { interstitial, rewarded, rewardedInterstitial, appOpen };

struct AdSize {
    int width = 320;  // density-independent points
    int height = 50;
    static constexpr AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { top, bottom };

// The handlers of a loaded full-screen ad.
struct FullScreenEvents {
    std::function<void(AdValue)> paid;
    std::function<void()> impressionRecorded;
    std::function<void()> clicked;
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void(AdError)> failedToOpen;
};

class FullScreenAd {
  public:
    virtual ~FullScreenAd() = default;
    virtual AdFormat Format() const = 0;
    virtual bool CanShowAd() const = 0;
    // Shows the ad; the rewarded formats report the reward to `onReward`.
    virtual void Show(std::function<void(Reward)> onReward = {}) = 0;
    virtual void Destroy() = 0;
    // The response information as text, empty when there is none.
    virtual std::string ResponseInfo() const = 0;
    virtual void SetEvents(FullScreenEvents events) = 0;
};

class BannerView {
  public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Destroy() = 0;
};

// The ad that loaded (or nothing) and the error (or nothing).
using LoadCompletion =
    std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;

class AdMobSdk {
  public:
    virtual ~AdMobSdk() = default;
    virtual void Initialize(std::function<void(InitializationStatus)> onInitialized) = 0;
    // A boolean consent flag by key on the adapter of the mediated second network.
    virtual void SetMediationConsent(const std::string& key, bool value) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual void Load(AdFormat format, const std::string& unitId, const AdRequest& request,
                      LoadCompletion completion) = 0;
};

}  // namespace hw::admob
