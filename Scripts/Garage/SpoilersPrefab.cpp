/*
 * Supplies the spoiler-specific parts of the shop flow, working on objects the car already
 * carries: a spoiler is put on by showing its object and hiding the others. ItemNbr indexes both
 * spoilerCollection, for the price and picture, and Spoilers, for the object, so the two lists
 * must keep the same order.
 */
#include "Scripts/Garage/SpoilersPrefab.h"

#include "Platform/Reflection.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"
#include "Scripts/Garage/CarCustomization.h"

namespace rw {

// "SpoilerNbr" and "SpoilerImage" reach the inherited ItemNbr and ItemImage, and the last two
// operations reach the inherited Buy and Change.
static const auto spoilersPrefabRegistration =
    Reflect<SpoilersPrefab>("SpoilersPrefab")
        .Field("SpoilerNbr", &SpoilersPrefab::ItemNbr)
        .Field("Price", &SpoilersPrefab::Price)
        .Field("SpoilerImage", &SpoilersPrefab::ItemImage)
        .Field("CarId", &SpoilersPrefab::CarId)
        .Field("SelectedObj", &SpoilersPrefab::SelectedObj)
        .Field("PriceObj", &SpoilersPrefab::PriceObj)
        .Field("CoinObj", &SpoilersPrefab::CoinObj)
        .Operation("UpdatePrices", &SpoilersPrefab::UpdatePrices)
        .Operation("UpdateAllOthers", &SpoilersPrefab::UpdateAllOthers)
        .Operation("BuyCarSpoilers", &SpoilersPrefab::Buy)
        .Operation("ChangeCarSpoiler", &SpoilersPrefab::Change);

std::optional<PartShopItem::Offer> SpoilersPrefab::OfferAt(const CarCustomization& car, int number) const {
    if (const SpoilerCollection* entry = EntryAt(car.spoilerCollection, number, "the spoiler item number"))
        return Offer{entry->Price, entry->SpoilerImage};
    return std::nullopt;
}

void SpoilersPrefab::Fit(CarCustomization& car) {
    // The spoiler fitted before goes away: the car wears one spoiler at a time.
    TryOn(car);
    car.AddSpoilers();
}

// Goes through the whole list, so the match is shown and the rest are hidden in one pass. With
// three spoilers and ItemNbr 1 only the second stays visible; -1 matches no index and hides them
// all.
void SpoilersPrefab::TryOn(CarCustomization& car) {
    for (std::size_t i = 0; i < car.Spoilers.size(); ++i)
        SetShown(car.Spoilers[i], static_cast<int>(i) == ItemNbr);
}

} // namespace rw
