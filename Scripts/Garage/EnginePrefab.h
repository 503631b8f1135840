#pragma once

#include "Scripts/Garage/ShopItem.h"

namespace rw {

// An engine upgrade item of the garage. Engine levels are bought one after the other, with no trying
// on: the item shows whether its level is the one bought last, already passed, next for sale or out of
// reach ("CarEngine_" + car holds the highest level bought). The power reaches the car when it is
// loaded.
class EnginePrefab : public ShopItem {
public:
    // The buy control, shown for the levels bought, passed and next for sale.
    Ref<GameObject> BuyBtn;
    // Marker of a lower level, already passed.
    Ref<GameObject> UpgradedObj;

    void UpdatePrices() override;
    void UpdateAllOthers() override { RefreshAll<EnginePrefab>(); }
    // Buys this level unless it is at or below the stored one.
    void BuyCarEngine();
    void ChangeCarEngineBtns();
};

} // namespace rw
