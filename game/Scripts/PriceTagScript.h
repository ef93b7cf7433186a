// The price on a purchase's button (SKIP, +3 BAG): `coinPrice` (the price and a coin) shows while
// the player has the coins to pay it, `videoMark` (a video's play mark: a rewarded video instead)
// while they have fewer. The price is the purchase's own, written on `priceText` at creation.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"

namespace hw {
class Text;
}

// What a button buys.
enum class Purchase { skipLevel, capacity };

class PriceTagScript : public hw::Component {
  public:
    Purchase purchase = Purchase::skipLevel;
    hw::ObjectRef coinPrice;
    hw::ObjectRef videoMark;
    hw::Ref<hw::Text> priceText;

    void OnCreate() override;
    void OnFrame() override;

    // The coins a purchase costs.
    static int PriceOf(Purchase purchase);

    static void Describe(hw::TypeBuilder<PriceTagScript>& t);
};

HW_ENUM_NAMES(Purchase, "skipLevel", "capacity");
