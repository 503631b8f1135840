#pragma once

#include "Scripts/Garage/PartShopItem.h"

namespace rw {

// A sticker item of the garage: shows a sticker of the car on show's stickersCollection on every
// sticker place, in the saved sticker colour or white; the none item (-1) takes them off and stops the
// colour picker painting them. Unlike the other lists, nothing shows as fitted but the none item while
// no sticker has been stored for the car.
class StickersPrefab : public PartShopItem {
public:
    void UpdateAllOthers() override { RefreshAll<StickersPrefab>(); }

protected:
    const CurrentKeys& Current() const override { return SavedState::CarStickersCurrent; }
    const UnlockKeys& Unlocked() const override { return SavedState::CarStickersUnlocked; }
    std::optional<Offer> OfferAt(const CarCustomization& car, int number) const override;
    void Fit(CarCustomization& car) override;
    void TryOn(CarCustomization& car) override;
    int FittedWithoutKey() const override { return -1; }
};

} // namespace rw
