/*
 * Asks the personalised-advert question and keeps the answer in the store. Whether the player is
 * an adult comes from MultipleAdsManager, so without an instance of it the question is not opened
 * and the menu button is hidden.
 */
#include "MultiplePluginAds/AdConsent.h"

#include "MultiplePluginAds/MultipleAdsManager.h"
#include "engine/core/World.h"

namespace {
// The stored answer: 1 yes, 0 no; absent until the player answers.
constexpr const char* kAnswer = "AdsPersonalised";
}  // namespace

bool AdConsent::Personalised(const hw::Store& store, int childAge) {
    // Both keys must exist, so a missing age or answer means no; an age equal to childAge is still
    // a child's.
    return store.HasKey("UserAge") && store.GetInt("UserAge") > childAge && store.HasKey(kAnswer) &&
           store.GetInt(kAnswer) == 1;
}

bool AdConsent::ForAnAdult() {
    auto& ads = MultipleAdsManager::Instance(GetWorld());
    return ads && ads->IsAdult();
}

void AdConsent::OnCreate() {
    AskIfUnanswered();
}

void AdConsent::AskIfUnanswered() {
    const bool adult = ForAnAdult();
    if (hw::GameObject* button = menuButton.Get()) button->SetActive(adult);
    if (adult && !GetStore().HasKey(kAnswer)) dialog->Open();
}

void AdConsent::Ask() {
    if (ForAnAdult()) dialog->Open();
}

void AdConsent::Agree() {
    Answer(true);
}

void AdConsent::Decline() {
    Answer(false);
}

void AdConsent::Answer(bool personalised) {
    GetStore().SetInt(kAnswer, personalised ? 1 : 0);
    dialog->Close();
    // Comes after SetInt, because AdsManager works its consent out from the stored answer.
    if (auto& ads = MultipleAdsManager::Instance(GetWorld())) ads->ConsentChanged();
}

void AdConsent::Describe(hw::TypeBuilder<AdConsent>& t) {
    t.Name("AdConsent")
        .Field("dialog", &AdConsent::dialog)
        .Field("menuButton", &AdConsent::menuButton)
        .Method("Ask", &AdConsent::Ask)
        .Method("Agree", &AdConsent::Agree)
        .Method("Decline", &AdConsent::Decline);
}

HW_REGISTER_COMPONENT(AdConsent);
