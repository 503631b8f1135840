#pragma once

#include "Scripts/Garage/PartShopItem.h"

namespace rw {

// A wheel item of the garage: fits a wheel set of the car on show's wheelsCollection. The list has no
// none item. A fitted or tried-on set is dressed in the saved wheel colour, or white without one.
class WheelsPrefab : public PartShopItem {
public:
    void UpdateAllOthers() override { RefreshAll<WheelsPrefab>(); }

protected:
    const CurrentKeys& Current() const override { return SavedState::CarWheelsCurrent; }
    const UnlockKeys& Unlocked() const override { return SavedState::CarWheelsUnlocked; }
    std::optional<Offer> OfferAt(const CarCustomization& car, int number) const override;
    void Fit(CarCustomization& car) override;
    void TryOn(CarCustomization& car) override;

private:
    // Every wheel of the car wears `shape`'s mesh and `finish`'s materials (the second in slot 0).
    void Dress(CarCustomization& car, int shape, int finish) const;
};

} // namespace rw
