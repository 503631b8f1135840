/*
 * Supplies the print-specific parts of the shop flow: where an entry's price and picture come
 * from, and how a print gets onto the car. The inherited Buy and Change decide when these are
 * called and do the storing, so nothing here touches the store.
 */
#include "Scripts/Garage/PrintPrefab.h"

#include "Platform/Reflection.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"
#include "Scripts/Garage/CarCustomization.h"

namespace rw {

// Inherited members are registered under this kind's own names: "PrintNbr" reaches ItemNbr and
// "BuyCarPrint" reaches Buy. Data that uses these strings depends on their spelling.
static const auto printPrefabRegistration = Reflect<PrintPrefab>("PrintPrefab")
                                                .Field("PrintNbr", &PrintPrefab::ItemNbr)
                                                .Field("Price", &PrintPrefab::Price)
                                                .Field("PrintImage", &PrintPrefab::ItemImage)
                                                .Field("CarId", &PrintPrefab::CarId)
                                                .Field("SelectedObj", &PrintPrefab::SelectedObj)
                                                .Field("PriceObj", &PrintPrefab::PriceObj)
                                                .Field("CoinObj", &PrintPrefab::CoinObj)
                                                .Operation("UpdatePrices", &PrintPrefab::UpdatePrices)
                                                .Operation("UpdateAllOthers", &PrintPrefab::UpdateAllOthers)
                                                .Operation("BuyCarPrint", &PrintPrefab::Buy)
                                                .Operation("ChangeCarPrint", &PrintPrefab::Change);

// A number without an entry gives nullopt, which makes TakeEntry fail, so the item's display and
// the store stay as they were. The none item never gets here, as TakeEntry answers for -1 itself.
std::optional<PartShopItem::Offer> PrintPrefab::OfferAt(const CarCustomization& car, int number) const {
    if (const PrintsCollection* entry = EntryAt(car.printsCollection, number, "the print item number"))
        return Offer{entry->Price, entry->PrintImage};
    return std::nullopt;
}

// May pass -1, for the none item; TryOn is reached with numbered entries only.
void PrintPrefab::Fit(CarCustomization& car) {
    car.ChangePrintsColorMulti(ItemNbr);
}

void PrintPrefab::TryOn(CarCustomization& car) {
    car.ChangePrintsColorMulti(ItemNbr);
}

} // namespace rw
