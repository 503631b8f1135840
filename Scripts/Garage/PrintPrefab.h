#pragma once

#include "Scripts/Garage/PartShopItem.h"

namespace rw {

// A print item of the garage: lays a print of the car on show's printsCollection over the body (the
// "_MainTex" texture of the body's first material); the none item (-1) takes it off.
class PrintPrefab : public PartShopItem {
public:
    void UpdateAllOthers() override { RefreshAll<PrintPrefab>(); }

protected:
    const CurrentKeys& Current() const override { return SavedState::CarPrintsCurrent; }
    const UnlockKeys& Unlocked() const override { return SavedState::CarPrintsUnlocked; }
    std::optional<Offer> OfferAt(const CarCustomization& car, int number) const override;
    void Fit(CarCustomization& car) override;
    void TryOn(CarCustomization& car) override;
};

} // namespace rw
