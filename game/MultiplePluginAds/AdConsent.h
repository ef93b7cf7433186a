// The question whether adverts may be personalised, asked of an adult once, after the age screen,
// and again whenever the menu's ADS button opens it. YES and NO store the answer under
// "AdsPersonalised" (1 yes, 0 no) and hand it to the networks through the shared ads facade. Until
// an answer is stored, and for a child always, nothing personalised is requested. The component
// sits on the question's dialog (engine/ui/Dialog.h), which starts closed; `menuButton`, the
// menu's way back to the question, is shown to adults only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Store.h"
#include "engine/ui/Dialog.h"

class AdConsent : public hw::Component {
  public:
    // Whether the networks may personalise adverts: an adult (a stored age above `childAge`) who
    // answered YES.
    static bool Personalised(const hw::Store& store, int childAge);

    void OnCreate() override;

    // Opens the question when an adult has not answered it yet (the age screen calls it once the
    // age is confirmed).
    void AskIfUnanswered();
    // Bound to the menu's ADS button.
    void Ask();
    // Bound to YES and NO.
    void Agree();
    void Decline();

    static void Describe(hw::TypeBuilder<AdConsent>& t);

  private:
    bool ForAnAdult();
    void Answer(bool personalised);

    hw::Ref<hw::Dialog> dialog;
    hw::ObjectRef menuButton;
};
