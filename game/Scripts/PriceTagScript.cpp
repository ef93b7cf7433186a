/*
 * Compares the coins held by the object tagged "GameManager" with a fixed price and shows one of
 * two marks to match. The price text is written once, the comparison is repeated every frame.
 */
#include "Scripts/PriceTagScript.h"

#include <string>

#include "GameConstants.h"
#include "Scripts/GameManager.h"
#include "engine/ui/Text.h"

int PriceTagScript::PriceOf(Purchase purchase) {
    return purchase == Purchase::skipLevel ? Price::kSkipLevel : Price::kCapacity;
}

void PriceTagScript::OnCreate() {
    if (priceText) priceText->SetText(std::to_string(PriceOf(purchase)));
    // Settles both marks at creation instead of leaving them as the scene set them until the first
    // frame.
    OnFrame();
}

void PriceTagScript::OnFrame() {
    const hw::GameObject* managerObj = FindWithTag("GameManager");
    const auto* game = managerObj ? managerObj->Get<GameManager>() : nullptr;
    // Without a game manager this stays false, so the video mark shows.
    const bool affordable = game && game->coins >= PriceOf(purchase);
    if (coinPrice && coinPrice->ActiveSelf() != affordable) coinPrice->SetActive(affordable);
    if (videoMark && videoMark->ActiveSelf() == affordable) videoMark->SetActive(!affordable);
}

void PriceTagScript::Describe(hw::TypeBuilder<PriceTagScript>& t) {
    t.Name("PriceTagScript")
        .Field("purchase", &PriceTagScript::purchase)
        .Field("coinPrice", &PriceTagScript::coinPrice)
        .Field("videoMark", &PriceTagScript::videoMark)
        .Field("priceText", &PriceTagScript::priceText);
}

HW_REGISTER_COMPONENT(PriceTagScript);
