#include "Scripts/Garage/StickersPrefab.h"

#include "Platform/Reflection.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"
#include "Scripts/Flow/SavedState.h"
#include "Scripts/Garage/CarCustomization.h"

namespace rw {

static const auto stickersPrefabRegistration =
    Reflect<StickersPrefab>("StickersPrefab")
        .Field("StickerNbr", &StickersPrefab::ItemNbr)
        .Field("Price", &StickersPrefab::Price)
        .Field("StickerImage", &StickersPrefab::ItemImage)
        .Field("CarId", &StickersPrefab::CarId)
        .Field("SelectedObj", &StickersPrefab::SelectedObj)
        .Field("PriceObj", &StickersPrefab::PriceObj)
        .Field("CoinObj", &StickersPrefab::CoinObj)
        .Operation("UpdatePrices", &StickersPrefab::UpdatePrices)
        .Operation("UpdateAllOthers", &StickersPrefab::UpdateAllOthers)
        .Operation("BuyCarSticker", &StickersPrefab::Buy)
        .Operation("ChangeCarSticker", &StickersPrefab::Change);

std::optional<PartShopItem::Offer> StickersPrefab::OfferAt(const CarCustomization& car, int number) const {
    if (const StickersCollection* entry = EntryAt(car.stickersCollection, number, "the sticker item number"))
        return Offer{entry->Price, entry->StickerImage};
    return std::nullopt;
}

void StickersPrefab::Fit(CarCustomization& car) {
    // The none item has no colour to look up, so it returns before TryOn, which would allow
    // painting again.
    if (ItemNbr == -1) {
        car.ChangeStickersColorMulti(-1, {}, 0);
        car.canStickerBePainted = false;
        return;
    }
    TryOn(car);
}

void StickersPrefab::TryOn(CarCustomization& car) {
    const Color tint = SavedState::CarStickersColor(CarId).GetOr(Color::white());
    car.ChangeStickersColorMulti(ItemNbr, {tint.r, tint.g, tint.b}, tint.a);
    car.canStickerBePainted = true;
}

} // namespace rw
