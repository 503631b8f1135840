#include "Scripts/Garage/EnginePrefab.h"

#include "Platform/PrefsStore.h"
#include "Platform/Reflection.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"
#include "Scripts/Flow/SavedState.h"
#include "Scripts/Garage/CarCustomization.h"

namespace rw {

static const auto enginePrefabRegistration =
    Reflect<EnginePrefab>("EnginePrefab")
        .Field("EngineNbr", &EnginePrefab::ItemNbr)
        .Field("Price", &EnginePrefab::Price)
        .Field("EngineImage", &EnginePrefab::ItemImage)
        .Field("CarId", &EnginePrefab::CarId)
        .Field("SelectedObj", &EnginePrefab::SelectedObj)
        .Field("PriceObj", &EnginePrefab::PriceObj)
        .Field("CoinObj", &EnginePrefab::CoinObj)
        .Field("UpgradedObj", &EnginePrefab::UpgradedObj)
        .Field("BuyBtn", &EnginePrefab::BuyBtn)
        .Operation("UpdatePrices", &EnginePrefab::UpdatePrices)
        .Operation("UpdateAllOthers", &EnginePrefab::UpdateAllOthers)
        .Operation("BuyCarEngine", &EnginePrefab::BuyCarEngine)
        .Operation("ChangeCarEngineBtns", &EnginePrefab::ChangeCarEngineBtns);

void EnginePrefab::UpdatePrices() {
    CarCustomization* car = TakeCar();
    if (!car) return;
    SetShown(BuyBtn, false);
    const auto key = SavedState::CarEngine(CarId);
    const bool bought = key.Has();
    const int stored = key.Get();
    if (bought && stored == ItemNbr) {
        ShowFitted();
        SetShown(UpgradedObj, false);
    } else if (stored > ItemNbr) {
        for (GameObject* marker : {PriceObj, CoinObj, SelectedObj}) SetShown(marker, false);
        SetShown(UpgradedObj, true);
    } else if (bought ? std::int64_t{ItemNbr} == std::int64_t{stored} + 1 : ItemNbr == 0) {
        const EnginesCollection* entry = EntryAt(car->engineCollection, ItemNbr, "the engine item number");
        if (!entry) return;
        ShowOffer(std::to_string(entry->Price));
        SetShown(UpgradedObj, false);
    } else {
        return; // out of reach: the markers stay as they are
    }
    SetShown(BuyBtn, true);
}

void EnginePrefab::BuyCarEngine() {
    CarCustomization* car = TakeCar();
    if (!car) return;
    const auto key = SavedState::CarEngine(CarId);
    if (key.Has() && key.Get() >= ItemNbr) return;
    const EnginesCollection* entry = EntryAt(car->engineCollection, ItemNbr, "the engine item number");
    if (!entry) return;
    {
        const auto purchase = PrefsStore::Batch(); // paid and fitted together, or neither
        if (!TakeCoins(entry->Price)) return;
        key.Set(ItemNbr);
    }
    UpdatePrices();
    UpdateAllOthers();
}

void EnginePrefab::ChangeCarEngineBtns() {
    UpdatePrices();
    UpdateAllOthers();
}

} // namespace rw
