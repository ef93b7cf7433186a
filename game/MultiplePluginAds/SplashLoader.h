// A loading bar that fills over `timeToLoad` seconds of game time before a scene loads. In the
// start scene (`splashScreen` set) it runs by itself at its first frame and leads to the main
// menu; elsewhere a button can call LoadScene_Scene(n) to show the loading overlay and the same
// bar before scene n. The bar is a fixed-time animation, not a measure of loading progress.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Image.h"

class SplashLoader : public hw::Component {
  public:
    hw::ObjectRef SceneLoading;  // the loading overlay
    hw::Ref<hw::Image> fillImage;
    float timeToLoad = 0.8f;
    bool splashScreen = true;

    void OnFirstFrame() override;

    void LoadScene_MM();
    void LoadScene_Scene(int index);

    static void Describe(hw::TypeBuilder<SplashLoader>& t);

  private:
    // Fills the bar to 1 over timeToLoad, then runs `then`.
    void FillBar(std::function<void()> then);
};
