/*
 * Both entry points hand FillBar an action that loads their scene, and the tween runs it on
 * completion, so loading begins only once the bar's time is over.
 */
#include "MultiplePluginAds/SplashLoader.h"

#include "GameConstants.h"
#include "engine/core/World.h"

namespace {}  // namespace

void SplashLoader::OnFirstFrame() {
    // The flag is true by default, so a loader that only serves buttons needs it switched off, or
    // it would lead to the main menu by itself.
    if (!splashScreen) return;
    GetLog().Info("SPL");
    LoadScene_MM();
}

void SplashLoader::LoadScene_MM() {
    hw::World& world = GetWorld();
    FillBar([&world] {
        world.GetLog().Info("SPL1");
        world.LoadScene(BuildIndex::kMainMenu);
    });
}

void SplashLoader::LoadScene_Scene(int index) {
    if (SceneLoading) SceneLoading->SetActive(true);
    hw::World& world = GetWorld();
    // The index is copied, since the action runs long after this call has returned.
    FillBar([&world, index] { world.LoadScene(index); });
}

void SplashLoader::FillBar(std::function<void()> then) {
    // The tween belongs to the loader, so it waits its time even without a bar to fill.
    hw::Ref<hw::Image> bar = fillImage;
    // The tween starts from the bar's present fill: from 0.25 it covers the remaining 0.75 in
    // timeToLoad. The image is tested at each step because it may be unset or destroyed on the
    // way.
    Tweens()
        .Float(
            *this, [bar] { return bar ? bar->fillAmount : 1.0f; },
            [bar](float amount) {
                if (bar) bar->fillAmount = amount;
            },
            1.0f, timeToLoad)
        .OnComplete(std::move(then));
}

void SplashLoader::Describe(hw::TypeBuilder<SplashLoader>& t) {
    t.Name("SplashLoader")
        .Field("SceneLoading", &SplashLoader::SceneLoading)
        .Field("fillImage", &SplashLoader::fillImage)
        .Field("timeToLoad", &SplashLoader::timeToLoad)
        .Field("splashScreen", &SplashLoader::splashScreen)
        .Method("LoadScene_MM", &SplashLoader::LoadScene_MM)
        .Method("LoadScene_Scene", &SplashLoader::LoadScene_Scene);
}

HW_REGISTER_COMPONENT(SplashLoader);
