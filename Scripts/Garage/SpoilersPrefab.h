#pragma once

#include "Scripts/Garage/PartShopItem.h"

namespace rw {

// A spoiler item of the garage: shows one of the spoiler objects of the car on show (the applier's
// Spoilers, in the order of its spoilerCollection); the none item (-1) hides them.
class SpoilersPrefab : public PartShopItem {
public:
    void UpdateAllOthers() override { RefreshAll<SpoilersPrefab>(); }

protected:
    const CurrentKeys& Current() const override { return SavedState::CarSpoiler; }
    const UnlockKeys& Unlocked() const override { return SavedState::CarSpoilersUnlocked; }
    std::optional<Offer> OfferAt(const CarCustomization& car, int number) const override;
    // With no spoiler key stored, no spoiler shows as fitted, and the none item offers itself to use.
    int FittedWithoutKey() const override { return NothingFitted; }
    void Fit(CarCustomization& car) override;
    void TryOn(CarCustomization& car) override;
};

} // namespace rw
