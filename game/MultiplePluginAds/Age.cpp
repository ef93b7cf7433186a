#include "MultiplePluginAds/Age.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "MultiplePluginAds/MultipleAdsManager.h"
#include "engine/core/World.h"

namespace {
// The shortest decimal text that reads back as the same float: 20 shows "20", 12.9 "12.9".
std::string FloatText(float v) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

bool StartAdvertising(hw::World& world) {
    auto& ads = MultipleAdsManager::Instance(world);
    if (!ads) {
        world.GetLog().Error("the age screen found no ads facade");
        return false;
    }
    ads->AdsInitialization();
    return true;
}
}  // namespace

void Age::OnCreate() {
    if (!GetStore().HasKey("UserAge")) return;
    StartAdvertising(GetWorld());
    // Hidden at once: a destroyed object would still be drawn in the frame that removes it.
    Object().SetActive(false);
    Destroy(Object());
}

void Age::OnFirstFrame() {
    age->onValueChanged.Add(*this, [this](float) { SetText(); });
}

void Age::SetText() {
    ageText->SetText(FloatText(age->value));
}

void Age::Confirm() {
    const float value = age->value;
    if (!(value > 0)) return;
    // Truncated toward zero; a slider set beyond what an integer holds stores the largest one.
    const int years =
        value >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(std::trunc(value));
    GetStore().SetInt("UserAge", years);
    StartAdvertising(GetWorld());
    Object().SetActive(false);
    if (AdConsent* question = consent.Get()) question->AskIfUnanswered();
}

void Age::Describe(hw::TypeBuilder<Age>& t) {
    t.Name("Age")
        .Field("age", &Age::age)
        .Field("ageText", &Age::ageText)
        .Field("consent", &Age::consent)
        .Method("Confirm", &Age::Confirm);
}

HW_REGISTER_COMPONENT(Age);
