#pragma once

#include "Platform/Component.h"
#include "Platform/GameObject.h"

#include <string>
#include <string_view>

namespace rw {

class CarCustomization;
class Image;
class Text;

// Takes `price` coins from "Coins" and says true; when the balance is short it shows the garage's
// not-enough-coins popup instead, takes nothing and says false.
bool TakeCoins(int price);
// The appearance applier of the car the garage shows, or nullptr while no car is on show.
CarCustomization* GarageCar();

// An item of a garage shop list: one button of the list standing for one entry of a part list of the
// car on show (or, in some lists, for "none"). It shows whether its entry is fitted, free or bought
// ("USE") or for sale (the price beside a coin icon). The store is its only truth: it reads it again
// each time it is enabled and after every change made through an item of its kind. Every key carries
// the number of the car on show (CarId, taken from the car's appearance applier at each refresh).
class ShopItem : public Component {
public:
    // The item number (each kind registers it under its own name).
    int ItemNbr = 0;
    Ref<Text> Price;
    // The item's picture (each kind registers it under its own name).
    Ref<Image> ItemImage;
    int CarId = 0;
    Ref<GameObject> SelectedObj;
    Ref<GameObject> PriceObj;
    Ref<GameObject> CoinObj;

    void OnEnable() override { UpdatePrices(); }

    // Refreshes this item's display.
    virtual void UpdatePrices() = 0;
    // Refreshes every active item of this kind, this one included.
    virtual void UpdateAllOthers() = 0;

protected:
    // The applier of the car on show (CarId copied from it), or nullptr while no car is on show.
    CarCustomization* TakeCar();
    void ShowFitted();
    // The label beside the coin icon, fitted marker hidden.
    void ShowOffer(const std::string& label);

    template <class Kind> static void RefreshAll() {
        for (Kind* item : GameObject::FindObjectsOfType<Kind>()) item->UpdatePrices();
    }
};

} // namespace rw
