#include "Scripts/Garage/ShopItem.h"

#include "Platform/Math.h"
#include "Platform/UI/Text.h"
#include "Scripts/Flow/SavedState.h"
#include "Scripts/Garage/CarCustomization.h"
#include "Scripts/Garage/CarSelection.h"

namespace rw {

bool TakeCoins(int price) {
    const int coins = SavedState::Coins.Get();
    if (coins < price) {
        if (CarSelection::instance) SetShown(CarSelection::instance->NotEnoughCoinsPopup, true);
        return false;
    }
    SavedState::Coins.Set(Mathf::SaturatingAdd(coins, -std::int64_t{price}));
    return true;
}

CarCustomization* GarageCar() {
    return CarSelection::instance ? CarSelection::instance->ShownCustomization() : nullptr;
}

CarCustomization* ShopItem::TakeCar() {
    CarCustomization* applier = GarageCar();
    // While no car is on show, CarId keeps its last number, so callers must stop on nullptr before
    // building keys.
    if (applier) CarId = applier->CarId;
    return applier;
}

void ShopItem::ShowFitted() {
    SetShown(PriceObj, false);
    SetShown(CoinObj, false);
    SetShown(SelectedObj, true);
}

void ShopItem::ShowOffer(const std::string& label) {
    if (Price) Price->text = label;
    SetShown(PriceObj, true);
    SetShown(CoinObj, true);
    SetShown(SelectedObj, false);
}

} // namespace rw
