#include "Scripts/Garage/PartShopItem.h"

#include "Platform/PrefsStore.h"
#include "Platform/UI/Image.h"
#include "Scripts/Garage/CarCustomization.h"

namespace rw {

namespace {
// The none item's picture: no sprite, a faint tint.
constexpr Color NoneTint{1, 1, 225.0f / 255, 50.0f / 255};
} // namespace

int PartShopItem::StoredCurrent(int absent) const {
    return CurrentKey().GetOr(absent);
}

bool PartShopItem::Owned(const Offer& offer) const {
    return offer.price == 0 || UnlockKey().Has();
}

// True with an empty offer means the none item; callers tell it from a numbered entry by that
// alone.
bool PartShopItem::TakeEntry(CarCustomization*& car, std::optional<Offer>& offer) {
    car = TakeCar();
    if (!car) return false;
    if (ItemNbr == -1) return true;
    offer = OfferAt(*car, ItemNbr);
    return offer.has_value();
}

void PartShopItem::UpdatePrices() {
    CarCustomization* car = nullptr;
    std::optional<Offer> offer;
    if (!TakeEntry(car, offer)) return;
    // With no key stored and the default of 0, item 0 shows as fitted and the none item shows
    // "USE".
    const int fitted = StoredCurrent(FittedWithoutKey());
    if (!offer) {
        if (ItemImage) {
            ItemImage->sprite.clear();
            ItemImage->color = NoneTint;
        }
        if (fitted == -1)
            ShowFitted();
        else
            ShowOffer("USE");
        return;
    }
    if (fitted == ItemNbr)
        ShowFitted();
    else
        ShowOffer(Owned(*offer) ? "USE" : std::to_string(offer->price));
    if (ItemImage) ItemImage->sprite = offer->picture;
}

void PartShopItem::Buy() {
    CarCustomization* car = nullptr;
    std::optional<Offer> offer;
    if (!TakeEntry(car, offer)) return;
    if (offer && !Owned(*offer)) {
        const auto purchase = PrefsStore::Batch(); // paid and owned together, or neither
        if (!TakeCoins(offer->price)) return;
        CurrentKey().Set(ItemNbr);
        UnlockKey().Set(1);
    } else {
        CurrentKey().Set(ItemNbr);
    }
    Change();
}

void PartShopItem::Change() {
    CarCustomization* car = nullptr;
    std::optional<Offer> offer;
    if (!TakeEntry(car, offer)) return;
    if (offer && !Owned(*offer)) {
        TryOn(*car);
        return;
    }
    CurrentKey().Set(ItemNbr);
    Fit(*car);
    UpdatePrices();
    UpdateAllOthers();
}

} // namespace rw
