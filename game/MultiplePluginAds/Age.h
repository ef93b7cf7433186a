// The age screen: asks the player's age once. Confirming a value above 0 stores it under
// "UserAge" (truncated to a whole number), starts the advertising through the shared ads facade
// and hides the screen. Once an age is stored, every later creation of the screen starts the
// advertising and removes the screen before it is seen. Once an age is confirmed, `consent` asks
// an adult whether adverts may be personalised.
#pragma once

#include "MultiplePluginAds/AdConsent.h"
#include "engine/core/Component.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class Age : public hw::Component {
  public:
    void OnCreate() override;
    void OnFirstFrame() override;

    // Bound to the screen's confirm button.
    void Confirm();

    static void Describe(hw::TypeBuilder<Age>& t);

  private:
    // Shows the slider's value in ageText.
    void SetText();

    hw::Ref<hw::Slider> age;
    hw::Ref<hw::Text> ageText;
    hw::Ref<AdConsent> consent;  // may be empty
};
